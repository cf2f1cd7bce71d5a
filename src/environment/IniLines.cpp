/*
 * Splits INI bytes into lines that each keep their own break, so joining them again gives back the
 * input exactly. Reading and writing share one scan, find(), which yields line indexes: value()
 * unquotes the line it points to, while setValue() rewrites that line or inserts one where the
 * scan says the section ends.
 */
#include "environment/IniLines.h"

#include <stdexcept>

namespace quillon {
namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.sliced(b, e - b);
}

// A byte-order mark another editor left in front of the first line is not part of its text.
QByteArrayView withoutBom(QByteArrayView s)
{
    return s.startsWith("\xEF\xBB\xBF") ? s.sliced(3) : s;
}

// The name of a section header "[name]" (up to its last "]"), or nullopt for other lines.
std::optional<QByteArrayView> sectionName(QByteArrayView line)
{
    const QByteArrayView t = trimmed(line);
    if (!t.startsWith('[')) return std::nullopt;
    // The last bracket closes the name, so "[ Main ] ; note" gives "Main". "[]" gives an empty
    // name, which ends the section before it but matches nothing. A line with no closing bracket
    // counts as ordinary text.
    const qsizetype close = t.lastIndexOf(']');
    if (close < 1) return std::nullopt;
    return trimmed(t.sliced(1, close - 1));
}

// The key of a line "key=value"; empty for lines without "=". "=" is never the second byte
// of a code page 950 character, so the first one ends the key.
QByteArrayView keyOf(QByteArrayView line)
{
    const qsizetype eq = line.indexOf('=');
    return eq < 0 ? QByteArrayView() : trimmed(line.first(eq));
}

bool sameName(QByteArrayView a, QByteArrayView b)
{
    // An empty name matches nothing, so a line without "=" cannot pass for a key even when the
    // wanted key is empty.
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

QByteArrayView valueOf(QByteArrayView line)
{
    QByteArrayView v = trimmed(line.sliced(line.indexOf('=') + 1));
    // The size test keeps a lone quote mark from counting as both ends of a pair. Blanks inside
    // the quotes survive, as trimming came first.
    if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) v = v.sliced(1, v.size() - 2);
    return v;
}

} // namespace

IniLines::IniLines(const QByteArray& bytes)
{
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        qsizetype next = end;
        if (next < n && bytes[next] == '\r') ++next;
        // Takes CR LF as one break: in "a\r\nb" the text ends at 1 and the next line starts at 3,
        // whereas "\n\n" gives two empty lines.
        if (next < n && bytes[next] == '\n' && (next == end || bytes[end] == '\r')) ++next;
        m_lines.append({bytes.sliced(start, end - start), bytes.sliced(end, next - end)});
        start = next;
    }
}

IniLines::Found IniLines::find(QByteArrayView section, QByteArrayView key) const
{
    Found found;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        // The mark is hidden from the comparison only; m_lines still holds it, so bytes() writes
        // it back.
        const QByteArrayView text = i == 0 ? withoutBom(m_lines[i].text) : QByteArrayView(m_lines[i].text);
        if (const auto name = sectionName(text)) {
            if (found.sectionLine >= 0) break; // the first section of that name counts
            if (sameName(*name, section)) found.sectionLine = found.lastLine = i;
            continue;
        }
        if (found.sectionLine < 0) continue;
        // Passing over blank lines puts a new key above the gap that parts this section from the
        // next.
        if (!trimmed(text).isEmpty()) found.lastLine = i;
        if (found.keyLine < 0 && sameName(keyOf(text), key)) found.keyLine = i;
    }
    return found;
}

std::optional<QByteArray> IniLines::value(QByteArrayView section, QByteArrayView key) const
{
    const Found found = find(section, key);
    if (found.keyLine < 0) return std::nullopt;
    return valueOf(m_lines[found.keyLine].text).toByteArray();
}

bool IniLines::isWritable(QByteArrayView value)
{
    return !value.contains('\r') && !value.contains('\n') && !value.contains('\0');
}

bool IniLines::setValue(QByteArrayView section, QByteArrayView key, QByteArrayView value)
{
    if (!isWritable(value) || !isWritable(key) || !isWritable(section))
        throw std::invalid_argument("an INI name or value with a line break");
    const Found found = find(section, key);
    if (found.keyLine >= 0) {
        QByteArray& text = m_lines[found.keyLine].text;
        // Compares the unquoted reading, so a line k="v" set to v stays as it is. A real change
        // also drops the blanks and quotes after "=".
        if (valueOf(text) == value) return false;
        text = text.first(text.indexOf('=') + 1) + value.toByteArray();
        return true;
    }
    const QByteArray line = key.toByteArray() + '=' + value.toByteArray();
    if (found.sectionLine >= 0) {
        insertLine(found.lastLine + 1, line);
        return true;
    }
    insertLine(m_lines.size(), '[' + section.toByteArray() + ']');
    insertLine(m_lines.size(), line);
    return true;
}

QByteArray IniLines::lineBreak() const
{
    for (const Line& line : m_lines)
        if (!line.end.isEmpty()) return line.end;
    return QByteArrayLiteral("\r\n");
}

void IniLines::insertLine(qsizetype at, const QByteArray& text)
{
    const QByteArray end = lineBreak();
    // Without this, a last line that has no break would run on into the new text.
    if (at > 0 && m_lines[at - 1].end.isEmpty()) m_lines[at - 1].end = end;
    m_lines.insert(at, {text, end});
}

QByteArray IniLines::bytes() const
{
    QByteArray out;
    for (const Line& line : m_lines) out += line.text + line.end;
    return out;
}

} // namespace quillon
