#pragma once
// Field definitions and field values of the fixed-record tables: every record is one text
// in which each field owns a fixed run of characters.
#include <QList>
#include <QString>

namespace quillon {

enum TParsingAlignment { paLeft, paRight };

// Only text fields are used; the other kinds exist so definitions can say what they hold.
enum TParsingFieldType { pftString, pftInteger, pftFloat, pftDate };

class TParsingFieldDef {
public:
    QString FieldName;      // compared without regard to letter case
    quint32 Size = 0;       // width in characters
    QString DisplayLabel;   // also the column heading a header check expects
    TParsingAlignment Alignment = paLeft;
    QChar FillChar = QLatin1Char(' ');
    bool AutoFilterFillChar = true;
    TParsingFieldType FieldType = pftString;

    // Offset of the field in the record text; kept by the owning TParsingFieldDefs.
    quint32 StartPos() const { return m_startPos; }

    // `value` as it stands in its run of the record text (exactly Size characters).
    QString Pad(const QString& value) const;
    // The value a reader sees for the stored text `stored`.
    QString Filter(const QString& stored) const;

private:
    friend class TParsingFieldDefs;
    quint32 m_startPos = 0;
};

class TParsingFieldDefs {
public:
    TParsingFieldDef& Add(const QString& fieldName, quint32 size, const QString& displayLabel = {});
    void Clear() { m_items.clear(); }

    int Count() const { return int(m_items.size()); }
    const TParsingFieldDef& Items(int index) const { return m_items.at(index); }
    TParsingFieldDef& Items(int index) { return m_items[index]; }
    // -1 when no field has that name.
    int IndexOf(const QString& fieldName) const;
    // The sum of all field sizes.
    quint32 RecordSize() const;
    // Recomputes every StartPos after sizes were changed in place.
    void Update();

private:
    QList<TParsingFieldDef> m_items;
};

// One field's current value, already cut to the field's size.
class TParsingField {
public:
    // Keeps its own copy of the definition, so later edits of the definitions cannot
    // leave a field pointing nowhere.
    explicit TParsingField(const TParsingFieldDef& def) : m_def(def) {}

    const TParsingFieldDef& Def() const { return m_def; }
    QString FieldName() const { return m_def.FieldName; }

    // The stored text, unfiltered.
    const QString& Value() const { return m_value; }
    void SetValue(const QString& value) { m_value = value.left(qsizetype(m_def.Size)); }
    void Clear() { m_value.clear(); }

    // The value as read: fill characters removed when AutoFilterFillChar is on.
    QString GetText() const { return m_def.Filter(m_value); }
    QString AsString() const { return GetText(); }

private:
    TParsingFieldDef m_def;
    QString m_value;
};

} // namespace quillon
