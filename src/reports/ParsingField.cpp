/*
 * Turns field values into fixed-width runs of a record text and back. The definitions lie end to
 * end: Update gives each field the sum of the sizes before it as its start, so sizes 3, 5 and 2
 * start at 0, 3 and 8. Pad and Filter rely on that layout.
 */
#include "reports/ParsingField.h"

#include "platform/SysText.h"

namespace quillon {

namespace {

// Characters above U+00FF take two columns in the right-aligned fill.
qsizetype DisplayWidth(QStringView s)
{
    qsizetype width = 0;
    for (QChar c : s) width += c.unicode() > 0xFF ? 2 : 1;
    return width;
}

} // namespace

QString TParsingFieldDef::Pad(const QString& value) const
{
    const qsizetype size = qsizetype(Size);
    QString run;
    if (Alignment == paRight) {
        const QString trimmed = SysTrim(value);
        const qsizetype fill = qMax<qsizetype>(0, size - DisplayWidth(trimmed));
        // With Size 6 and fill character 0, "42" becomes "000042".
        run = QString(fill, FillChar) + trimmed;
    } else {
        run = value;
    }
    // The run keeps exactly its width so the fields after it stay at their StartPos.
    if (run.size() > size) run.truncate(size);
    return run.leftJustified(size, QLatin1Char(' '));
}

QString TParsingFieldDef::Filter(const QString& stored) const
{
    if (!AutoFilterFillChar) return stored;
    if (Alignment == paRight) {
        qsizetype b = 0;
        while (b < stored.size() && stored[b] == FillChar) ++b;
        // Only leading fill goes, so "000420" reads as "420"; a run of nothing but fill reads as
        // empty.
        return stored.mid(b);
    }
    QString out = stored;
    // Removes the fill character wherever it occurs, including inside the value.
    out.remove(FillChar);
    return out;
}

TParsingFieldDef& TParsingFieldDefs::Add(const QString& fieldName, quint32 size, const QString& displayLabel)
{
    TParsingFieldDef def;
    def.FieldName = fieldName;
    def.Size = size;
    def.DisplayLabel = displayLabel;
    m_items.append(def);
    Update();
    // The reference points into the list, so use it before adding another field, which may move
    // the items.
    return m_items.last();
}

int TParsingFieldDefs::IndexOf(const QString& fieldName) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

quint32 TParsingFieldDefs::RecordSize() const
{
    quint32 size = 0;
    for (const auto& d : m_items) size += d.Size;
    return size;
}

void TParsingFieldDefs::Update()
{
    quint32 pos = 0;
    for (auto& d : m_items) {
        d.m_startPos = pos;
        pos += d.Size;
    }
}

} // namespace quillon
