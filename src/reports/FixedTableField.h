#pragma once
// Field definitions and field values of the fixed-record tables: every record is one text
// in which each field owns a fixed run of characters.
#include <QList>
#include <QString>

namespace quillon {

enum class FixedTableAlignment { Left, Right };

// Only text fields are used; the other kinds exist so definitions can say what they hold.
enum class FixedTableFieldType { String, Integer, Float, Date };

class FixedTableColumn {
public:
    QString name;         // compared without regard to letter case
    quint32 Size = 0;     // width in characters
    QString displayLabel; // also the column heading a header check expects
    FixedTableAlignment alignment = FixedTableAlignment::Left;
    QChar fillChar = QLatin1Char(' ');
    bool autoFilterFillChar = true;
    FixedTableFieldType type = FixedTableFieldType::String;

    // Offset of the field in the record text; kept by the owning FixedTableColumns.
    quint32 startPos() const { return m_startPos; }

    // `value` as it stands in its run of the record text (exactly Size characters).
    QString pad(const QString& value) const;
    // The value a reader sees for the stored text `stored`.
    QString filter(const QString& stored) const;

private:
    friend class FixedTableColumns;
    quint32 m_startPos = 0;
};

class FixedTableColumns {
public:
    FixedTableColumn& add(const QString& fieldName, quint32 size, const QString& displayLabel = {});
    void clear() { m_items.clear(); }

    int count() const { return int(m_items.size()); }
    const FixedTableColumn& items(int index) const { return m_items.at(index); }
    FixedTableColumn& items(int index) { return m_items[index]; }
    // -1 when no field has that name.
    int indexOf(const QString& fieldName) const;
    // The sum of all field sizes.
    quint32 recordSize() const;
    // Recomputes every StartPos after sizes were changed in place.
    void update();

private:
    QList<FixedTableColumn> m_items;
};

// One field's current value, already cut to the field's size.
class FixedTableField {
public:
    // Keeps its own copy of the definition, so later edits of the definitions cannot
    // leave a field pointing nowhere.
    explicit FixedTableField(const FixedTableColumn& def) : m_def(def) {}

    const FixedTableColumn& def() const { return m_def; }
    QString fieldName() const { return m_def.name; }

    // The stored text, unfiltered.
    const QString& value() const { return m_value; }
    void setValue(const QString& value) { m_value = value.left(qsizetype(m_def.Size)); }
    void clear() { m_value.clear(); }

    // The value as read: fill characters removed when AutoFilterFillChar is on.
    QString getText() const { return m_def.filter(m_value); }
    QString asString() const { return getText(); }

private:
    FixedTableColumn m_def;
    QString m_value;
};

} // namespace quillon
