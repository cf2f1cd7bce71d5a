#include "formatdef/FieldSplitter.h"

namespace quillon {

namespace {

// Reads a quoted field from the opening quote at pos; returns the position after it.
qsizetype readQuoted(QStringView line, qsizetype pos, QString& out)
{
    const qsizetype n = line.size();
    qsizetype i = pos + 1;
    while (i < n) {
        if (line[i] == u'"') {
            if (i + 1 < n && line[i + 1] == u'"') {
                out += u'"';
                i += 2;
                continue;
            }
            return i + 1;
        }
        out += line[i++];
    }
    return n; // no closing quote: the field runs to the end of the line
}

} // namespace

const std::vector<QStringView>& FieldSplitter::split(QStringView line)
{
    m_fields.clear();
    m_unquoted.clear();
    const char16_t* data = line.utf16();
    const qsizetype n = line.size();
    // Views into m_unquoted stay valid when it grows: a moved QString keeps its buffer.
    qsizetype i = 0;
    while (i < n) {
        if (data[i] == u'"') {
            m_unquoted.emplace_back();
            i = readQuoted(line, i, m_unquoted.back());
            m_fields.push_back(QStringView(m_unquoted.back()));
        } else {
            const qsizetype start = i;
            while (i < n && data[i] != u'|') ++i;
            m_fields.push_back(line.sliced(start, i - start));
        }
        if (i < n && data[i] == u'|') {
            if (i + 1 == n) m_fields.push_back(QStringView());
            ++i;
        }
    }
    return m_fields;
}

} // namespace quillon
