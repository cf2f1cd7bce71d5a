#include "record/RecordView.h"

#include "platform/AnsiCodec.h"
#include "platform/Error.h"
#include "platform/MessageFormat.h"
#include "record/EngineSettings.h"
#include "record/RecordLayout.h"

#include <algorithm>

namespace quillon {

namespace {
// The line number as decimal text padded on the right with blanks to its width.
qsizetype writeLineNo(char* out, int lineNo)
{
    char digits[16];
    qsizetype n = 0;
    unsigned v = lineNo < 0 ? 0u - unsigned(lineNo) : unsigned(lineNo);
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    qsizetype p = 0;
    if (lineNo < 0) out[p++] = '-';
    while (n) out[p++] = digits[--n];
    while (p < RecordLayout::kLineNoWidth) out[p++] = ' ';
    return p;
}
} // namespace

void RecordView::clearLayout()
{
    showNothing();
    m_widths.clear();
    m_lineNoIndex = -1;
    m_totalWidth = 0;
}

void RecordView::appendField(qint32 width)
{
    m_widths.push_back(width);
    m_totalWidth += width;
}

void RecordView::show(const RecordStore::Record& record, bool split)
{
    m_shown = record;
    m_hasShown = true;
    m_shownSplit = split;
    m_prepared = false;
    ++m_stamp;
}

void RecordView::showNothing()
{
    m_hasShown = false;
    m_prepared = false;
    ++m_stamp;
}

bool RecordView::shownIsAscii()
{
    if (!m_hasShown) return true;
    if (!m_prepared) prepare();
    // A delimited line shown at its bars has its non-ASCII span found already.
    if (m_layout == Layout::Bars) return m_wide.last < m_wide.first;
    return isAscii(m_shown.bytes());
}

QByteArray RecordView::storedBytes(const RecordStore::Record& record) const
{
    if (!(record.flags & RecordStore::kDelimitedLine)) return record.bytes().toByteArray();
    const QByteArrayView line = record.bytes();
    const qsizetype values = valueFieldCount();
    std::vector<qsizetype> bars(size_t(std::max<qsizetype>(values, 1)));
    const qsizetype found = findBars(line, bars.data(), values);
    QByteArray out;
    out.reserve(line.size() + m_totalWidth + 16);
    for (qsizetype v = 0; v < values; ++v) {
        qsizetype units = 0;
        // Up to the next "|"; after the last one the rest of the line; past it nothing.
        if (v <= found) {
            const qsizetype from = v == 0 ? 0 : bars[size_t(v - 1)] + 1;
            const qsizetype to = v < found ? bars[size_t(v)] : line.size();
            const QByteArrayView value = line.sliced(from, to - from);
            out += value;
            units = isAscii(value) ? value.size() : utf16Units(value);
        }
        const qint32 width = m_widths[size_t(v)];
        if (units < width) out.append(width - units, ' ');
    }
    if (record.flags & RecordStore::kWithLineNo) {
        char text[16];
        out.append(text, writeLineNo(text, record.lineNo));
    }
    return out;
}

void RecordView::prepare()
{
    m_prepared = true;
    if (m_shown.flags & RecordStore::kDelimitedLine) {
        // Re-read under tmANSI, the padded values are cut by bytes.
        if (m_shownSplit || textMode() != EngineTextMode::Ansi) {
            const QByteArrayView line = m_shown.bytes();
            const qsizetype values = valueFieldCount();
            if (qsizetype(m_bars.size()) < values) m_bars.resize(size_t(values));
            bool longer = false;
            m_barCount = scanValues(line, m_bars.data(), m_widths.data(), values, longer);
            m_wide = findNonAscii(line);
            m_layout = Layout::Bars;
            // Re-read from the padded values, each field gets its own value back unless a
            // value is longer than its field (then the later fields shift). Bytes are at
            // least characters, so only values with more bytes than their width need a look.
            if (m_shownSplit || !longer || shownValuesFit()) return;
        }
        m_reread = storedBytes(m_shown);
        m_rereadBytes = m_reread;
    } else {
        m_rereadBytes = m_shown.bytes();
    }
    splitByWidths();
}

void RecordView::splitByWidths()
{
    // Each field in order takes the next DataLen characters (bytes under tmANSI), fewer at
    // the end of the record and none past it.
    const bool ansi = textMode() == EngineTextMode::Ansi;
    m_layout = ansi ? Layout::AnsiBytes : Layout::Characters;
    m_bounds.assign(m_widths.size() * 2, 0);
    const QByteArrayView record = m_rereadBytes;
    const NonAsciiSpan wide = ansi ? NonAsciiSpan{} : findNonAscii(record);
    qsizetype pos = 0;
    for (int index = 0; index < int(m_widths.size()); ++index) {
        if (index == m_lineNoIndex) continue;
        const qint32 width = m_widths[size_t(index)];
        const qsizetype quick = std::min<qsizetype>(pos + width, record.size());
        const qsizetype end = !ansi && wide.touches(pos, quick) ? advanceUnits(record, pos, width) : quick;
        m_bounds[size_t(index) * 2] = pos;
        m_bounds[size_t(index) * 2 + 1] = end - pos;
        pos = end;
    }
}

bool RecordView::shownValuesFit() const
{
    const qsizetype values = valueFieldCount();
    const qsizetype barred = std::min(values, m_barCount); // values ended by a "|"
    const qsizetype* bars = m_bars.data();
    const qint32* widths = m_widths.data();
    const auto fits = [&](qsizetype v, qsizetype from, qsizetype to) {
        return to - from <= widths[v]
               || (m_wide.touches(from, to) && utf16Units(QByteArrayView(m_shown.data + from, to - from)) <= widths[v]);
    };
    qsizetype from = 0;
    for (qsizetype v = 0; v < barred; ++v) {
        if (!fits(v, from, bars[v])) return false;
        from = bars[v] + 1;
    }
    // The rest of the line after the last "|"; later values are empty.
    return barred >= values || fits(barred, from, m_shown.size);
}

bool RecordView::barLine(BarLine& line)
{
    if (!m_hasShown) return false;
    if (!m_prepared) prepare();
    if (m_layout != Layout::Bars) return false;
    line = shownBars();
    return true;
}

void RecordView::fillField(int index, FieldValue& value)
{
    if (!m_hasShown) {
        value.own.clear();
        return;
    }
    try {
        if (index == m_lineNoIndex) {
            value.bytes = QByteArrayView(m_lineNoText, writeLineNo(m_lineNoText, m_shown.lineNo));
            return;
        }
        if (!m_prepared) prepare();
        if (m_layout == Layout::Bars) {
            shownBars().value(index, value.bytes, value.pad, nullptr);
            return;
        }
        const QByteArrayView slice = m_rereadBytes.sliced(m_bounds[size_t(index) * 2], m_bounds[size_t(index) * 2 + 1]);
        if (m_layout == Layout::AnsiBytes) {
            value.own = fromAnsi(slice.toByteArray()).toUtf8();
            value.bytes = value.own;
        } else {
            value.bytes = slice;
        }
    } catch (const Error&) {
        throw Error(formatMessage(u"FetchDataToFields error: %d ", {QString::number(index)}));
    }
}

} // namespace quillon
