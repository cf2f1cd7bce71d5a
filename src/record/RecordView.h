#pragma once
// RecordView: the record a record type's fields show, and how each field's value is found
// in it. A delimited line is shown as split at its "|" (a long value whole) or re-read from
// its stored form, DataLen characters per field; the positions are worked out on the first
// read after the record changed and kept until the next change.
#include "platform/Bytes.h"
#include "record/FieldSource.h"
#include "record/RecordStore.h"

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

namespace quillon {

class RecordView final : public FieldSource {
public:
    // The shape of the records: a width per field, and which field (if any) is FromLineNo.
    void clearLayout();
    void appendField(qint32 width);
    void setLineNoIndex(int index) { m_lineNoIndex = index; }
    int lineNoIndex() const { return m_lineNoIndex; }

    // `split` shows a delimited line's values as split at the store; otherwise the record
    // is re-read from its stored form.
    void show(const RecordStore::Record& record, bool split);
    void showNothing();
    // Whether the shown record's bytes are all ASCII: then so is every value read from it,
    // however its fields are cut (nothing shown counts as ASCII).
    bool shownIsAscii();

    // The stored form of a record: a delimited line becomes its padded values followed by
    // the line number, as the fields are re-read from it.
    QByteArray storedBytes(const RecordStore::Record& record) const;

    const quint64* stamp() const override { return &m_stamp; }
    void fillField(int index, FieldValue& value) override;
    // A line shown split at its bars, as its values are read from it.
    struct BarLine {
        const char* data = nullptr;
        qsizetype size = 0;
        const qsizetype* bars = nullptr;
        qsizetype barCount = 0;
        NonAsciiSpan wide; // outside it the line is ASCII
        const qint32* widths = nullptr;
        int lineNoIndex = -1;

        // The value fillField gives field `index` (not FromLineNo): `bytes` followed by `pad`
        // blanks; with `isWide`, whether it holds a byte of 0x80 or more.
        void value(int index, QByteArrayView& bytes, qint32& pad, bool* isWide) const
        {
            // Up to the next "|"; after the last one the rest of the line; past it nothing.
            qsizetype units = 0;
            bytes = {};
            pad = 0;
            if (isWide) *isWide = false;
            if (index <= barCount) {
                const qsizetype from = index == 0 ? 0 : bars[index - 1] + 1;
                const qsizetype to = index < barCount ? bars[index] : size;
                bytes = QByteArrayView(data + from, to - from);
                if (wide.touches(from, to)) {
                    units = utf16Units(bytes);
                    if (isWide) *isWide = !isAscii(bytes);
                } else {
                    units = to - from;
                }
            }
            if (units < widths[index]) pad = qint32(widths[index] - units);
        }
    };
    // The shown line when it is shown split at its bars (worked out first if need be);
    // false when it is not, or nothing is shown.
    bool barLine(BarLine& line);

private:
    enum class Layout { Bars, Characters, AnsiBytes };

    qsizetype valueFieldCount() const { return qsizetype(m_widths.size()) - (m_lineNoIndex >= 0 ? 1 : 0); }
    void prepare();
    void splitByWidths();
    bool shownValuesFit() const;
    BarLine shownBars() const
    {
        return {m_shown.data, m_shown.size, m_bars.data(), m_barCount, m_wide, m_widths.data(), m_lineNoIndex};
    }

    std::vector<qint32> m_widths; // DataLen per field, FromLineNo included
    int m_lineNoIndex = -1;       // -1 when absent
    qsizetype m_totalWidth = 0;

    quint64 m_stamp = 1;
    bool m_hasShown = false;
    bool m_shownSplit = false;
    bool m_prepared = false;
    RecordStore::Record m_shown;
    Layout m_layout = Layout::Bars;
    std::vector<qsizetype> m_bars; // positions of the "|" of a delimited line
    qsizetype m_barCount = 0;
    NonAsciiSpan m_wide;             // outside it the line is ASCII
    std::vector<qsizetype> m_bounds; // start and length per field of a re-read record
    QByteArray m_reread;             // stored form of a delimited line with a long value
    QByteArrayView m_rereadBytes;    // the bytes m_bounds refer to
    char m_lineNoText[16] = {};      // FromLineNo's bytes
};

} // namespace quillon
