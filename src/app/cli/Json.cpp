/*
 * Escapes UTF-16 text straight into UTF-8 JSON and assembles large JSON texts from ordered pieces.
 * Ready bytes and empty slots share one list; a second list pairs a slot's index with the function
 * that fills it, so slots can be filled in any order without disturbing the text. Small totals are
 * made on the calling thread, larger ones through the parallel helpers. Array items arrive with a
 * leading comma, and the first non-empty piece of a run loses it, whether the text is collected
 * with build() or streamed with write().
 */
#include "Json.h"

#include "formatdef/TextHelpers.h"
#include "platform/OrderedHandOff.h"
#include "platform/ParallelFor.h"

#include <algorithm>

namespace quillon::cli {

namespace {

char* put(char* p, char c)
{
    *p = c;
    return p + 1;
}

// UTF-8 of the characters of [from, to), none of which needs an escape.
char* encode(char* p, const char16_t* from, const char16_t* to)
{
    for (const char16_t* s = from; s != to;) {
        const char32_t c = *s++;
        if (c < 0x80) {
            p = put(p, char(c));
        } else if (c < 0x800) {
            p = put(p, char(0xC0 | (c >> 6)));
            p = put(p, char(0x80 | (c & 0x3F)));
        } else if (c < 0xD800 || c > 0xDFFF) {
            p = put(p, char(0xE0 | (c >> 12)));
            p = put(p, char(0x80 | ((c >> 6) & 0x3F)));
            p = put(p, char(0x80 | (c & 0x3F)));
        } else if (c < 0xDC00 && s != to && *s >= 0xDC00 && *s <= 0xDFFF) {
            // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written as F0 9F 98 80.
            const char32_t u = 0x10000 + ((c - 0xD800) << 10) + (char32_t(*s++) - 0xDC00);
            p = put(p, char(0xF0 | (u >> 18)));
            p = put(p, char(0x80 | ((u >> 12) & 0x3F)));
            p = put(p, char(0x80 | ((u >> 6) & 0x3F)));
            p = put(p, char(0x80 | (u & 0x3F)));
        } else {
            p = put(p, '?');
        }
    }
    return p;
}

bool needsEscape(char16_t c)
{
    return c < 0x20 || c == u'"' || c == u'\\';
}

} // namespace

void appendJsonEscaped(QByteArray& out, QStringView text)
{
    const char16_t* s = text.utf16();
    const char16_t* const end = s + text.size();
    const qsizetype at = out.size();
    // Room for three bytes a unit, the most any takes but a control character written as
    // \u00XX; the bytes beyond what is written are never touched, and are cut off at the end.
    out.resize(at + 3 * text.size());
    char* p = out.data() + at;
    // Needed before a six-byte escape, as the first reservation counted three bytes for that unit.
    // It keeps three bytes for every unit still unread, and sets p again because resize may move
    // the buffer. For a lone U+0001 the 3 bytes grow to 6.
    const auto roomFor = [&](qsizetype bytes) {
        const qsizetype used = p - out.data();
        if (out.size() - used >= bytes + 3 * (end - s)) return;
        out.resize(used + bytes + 3 * (end - s));
        p = out.data() + used;
    };
    while (s != end) {
        const char16_t* run = s;
        while (s != end && !needsEscape(*s)) ++s;
        // A run stops only at a character needing an escape or at the end, so it never parts a
        // surrogate pair.
        p = encode(p, run, s);
        if (s == end) break;
        const char16_t c = *s++;
        switch (c) {
        case u'"': p = put(put(p, '\\'), '"'); break;
        case u'\\': p = put(put(p, '\\'), '\\'); break;
        case u'\n': p = put(put(p, '\\'), 'n'); break;
        case u'\r': p = put(put(p, '\\'), 'r'); break;
        case u'\t': p = put(put(p, '\\'), 't'); break;
        default: {
            static const char hex[] = "0123456789abcdef";
            roomFor(6);
            p = put(p, '\\');
            p = put(p, 'u');
            p = put(p, '0');
            p = put(p, '0');
            // c is below 0x20 here, so the high digit is 0 or 1: U+001F ends in 1f.
            p = put(p, hex[c >> 4]);
            p = put(p, hex[c & 0xF]);
        }
        }
    }
    out.truncate(p - out.data());
}

void appendJsonString(QByteArray& out, QStringView text)
{
    out.append('"');
    appendJsonEscaped(out, text);
    out.append('"');
}

QByteArray jsonString(QStringView text)
{
    QByteArray out;
    appendJsonString(out, text);
    return out;
}

void JsonPieces::appendLater(std::function<void(QByteArray&)> make, qsizetype size)
{
    m_laterSize += size;
    // The index is taken before the empty slot is added, so it names that slot.
    m_later.emplace_back(m_pieces.size(), std::move(make));
    m_pieces.push_back(QByteArray());
}

void JsonPieces::appendString(QStringView text)
{
    append(QByteArray(1, '"'));
    for (QStringView piece : textPieces(text, qsizetype(1) << 16, TextCut::Anywhere))
        appendLater([piece](QByteArray& out) { appendJsonEscaped(out, piece); }, piece.size());
    append(QByteArray(1, '"'));
}

void JsonPieces::appendItemsLater(std::vector<std::pair<std::function<void(QByteArray&)>, qsizetype>> makers)
{
    // Recorded before the loop adds the slots, so the index is that of the run's first slot.
    m_itemRuns.emplace_back(m_pieces.size(), qsizetype(makers.size()));
    for (auto& [make, size] : makers) appendLater(std::move(make), size);
}

bool JsonPieces::isSmall() const
{
    // Threads pay off from a few pieces' worth of text on.
    constexpr qsizetype kParallelFrom = qsizetype(1) << 17;
    // A total of exactly 131072 already counts as large; bytes given to append() are not counted.
    return m_laterSize < kParallelFrom;
}

void JsonPieces::make(qsizetype later)
{
    auto& [at, maker] = m_later[size_t(later)];
    maker(m_pieces[at]);
}

void JsonPieces::dropFirstCommas()
{
    // Empty pieces are passed over: "", ",1", ",2" becomes "", "1", ",2".
    for (const auto& [first, count] : m_itemRuns) {
        for (qsizetype i = first; i < first + count; ++i) {
            if (m_pieces[i].isEmpty()) continue;
            m_pieces[i].remove(0, 1);
            break;
        }
    }
    // Forgotten once done: build() after buildIfSmall() comes here again and would cut a second
    // byte.
    m_itemRuns.clear();
}

void JsonPieces::buildIfSmall()
{
    if (!isSmall()) return;
    for (qsizetype i = 0; i < qsizetype(m_later.size()); ++i) make(i);
    m_laterSize = 0;
    m_later.clear();
    dropFirstCommas();
}

QByteArrayList JsonPieces::build()
{
    // buildIfSmall() empties m_later and the runs, so the steps below then find nothing left to
    // do.
    if (isSmall()) buildIfSmall();
    else parallelFor(qsizetype(m_later.size()), [&](qsizetype i) { make(i); });
    m_laterSize = 0;
    m_later.clear();
    dropFirstCommas();
    return std::move(m_pieces);
}

void JsonPieces::write(const std::function<void(QByteArrayView)>& out)
{
    buildIfSmall();
    // Also true when nothing was deferred; the commas are already gone, so the pieces go out
    // unchanged.
    if (m_later.empty()) {
        for (const QByteArray& piece : std::as_const(m_pieces)) out(piece);
        m_pieces.clear();
        return;
    }
    // The pieces still to be made are made on the cores and written in order; an array's
    // first item loses its comma when it is written.
    std::vector<qsizetype> laterOf(size_t(m_pieces.size()), -1);
    for (size_t k = 0; k < m_later.size(); ++k) laterOf[size_t(m_later[k].first)] = qsizetype(k);
    size_t run = 0;
    bool runHasItem = false;
    // Relies on being called with rising i, since run only moves forward. runHasItem stays false
    // across empty pieces, so the comma is cut from the first one with text.
    const auto deliver = [&](qsizetype i) {
        QByteArray& piece = m_pieces[i];
        while (run < m_itemRuns.size() && i >= m_itemRuns[run].first + m_itemRuns[run].second) ++run, runHasItem = false;
        const bool inRun = run < m_itemRuns.size() && i >= m_itemRuns[run].first;
        QByteArrayView bytes = piece;
        if (inRun && !runHasItem && !bytes.isEmpty()) {
            bytes = bytes.sliced(1);
            runHasItem = true;
        }
        out(bytes);
        piece = QByteArray();
    };
    orderedParallelFor(
        m_pieces.size(),
        [&](qsizetype i) {
            // -1 marks a piece that append() supplied ready-made.
            if (laterOf[size_t(i)] >= 0) make(laterOf[size_t(i)]);
        },
        deliver);
    m_laterSize = 0;
    m_later.clear();
    m_itemRuns.clear();
    m_pieces.clear();
}

} // namespace quillon::cli
