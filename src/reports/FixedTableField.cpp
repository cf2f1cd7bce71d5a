/*
 * Describes the columns of a fixed-length record: where each begins, how a value is brought to its
 * width, and how fill characters are taken off again. FixedTable joins the results of pad() and
 * cuts them apart by start position, so both depend on update() having run after the last size
 * change.
 */
#include "reports/FixedTableField.h"

#include "platform/SysText.h"

namespace quillon {

namespace {

// Characters above U+00FF take two columns in the right-aligned fill.
qsizetype displayWidth(QStringView s)
{
    qsizetype width = 0;
    for (QChar c : s) width += c.unicode() > 0xFF ? 2 : 1;
    return width;
}

} // namespace

QString FixedTableColumn::pad(const QString& value) const
{
    const qsizetype size = qsizetype(Size);
    QString run;
    if (alignment == FixedTableAlignment::Right) {
        const QString trimmed = sysTrim(value);
        // With size 5 and fill "0", " 12 " becomes "00012". Two Chinese characters in size 6 count
        // as four columns, so they get two fill characters in front and two blanks behind.
        const qsizetype fill = qMax<qsizetype>(0, size - displayWidth(trimmed));
        run = QString(fill, fillChar) + trimmed;
    } else {
        run = value;
    }
    // The run keeps exactly its width so the fields after it stay at their StartPos.
    if (run.size() > size) run.truncate(size);
    return run.leftJustified(size, QLatin1Char(' '));
}

QString FixedTableColumn::filter(const QString& stored) const
{
    if (!autoFilterFillChar) return stored;
    // Right-aligned values lose only leading fill, so "00120" gives "120"; otherwise the fill
    // character is removed everywhere, even inside the value.
    if (alignment == FixedTableAlignment::Right) {
        qsizetype b = 0;
        while (b < stored.size() && stored[b] == fillChar) ++b;
        return stored.mid(b);
    }
    QString out = stored;
    out.remove(fillChar);
    return out;
}

FixedTableColumn& FixedTableColumns::add(const QString& fieldName, quint32 size, const QString& displayLabel)
{
    FixedTableColumn def;
    def.name = fieldName;
    def.Size = size;
    def.displayLabel = displayLabel;
    m_items.append(def);
    update();
    // The reference may dangle after the next add(), which can move the list's items.
    return m_items.last();
}

int FixedTableColumns::indexOf(const QString& fieldName) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].name.compare(fieldName, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

quint32 FixedTableColumns::recordSize() const
{
    quint32 size = 0;
    for (const auto& d : m_items) size += d.Size;
    return size;
}

void FixedTableColumns::update()
{
    // Sizes 3, 5 and 2 give start positions 0, 3 and 8.
    quint32 pos = 0;
    for (auto& d : m_items) {
        d.m_startPos = pos;
        pos += d.Size;
    }
}

} // namespace quillon
