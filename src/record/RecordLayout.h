#pragma once
// RecordLayout: a field-definition text read by its grammar (the fields, the section name
// and the data rows after the "*" line). Reading it touches no record type, so a rejected
// text leaves the record type exactly as it was told to be: without fields.
#include "record/FieldDefinition.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quillon {

class RecordLayout {
public:
    struct DataRow {
        int lineNo = 0; // line of the definition text, from 1
        QString text;
    };

    // Width of the FromLineNo field appended after the defined ones.
    static constexpr qint32 kLineNoWidth = 7;
    // The widest field a layout may define: every value is padded to its field's width, so a
    // width of two thousand million would make a single value of gigabytes.
    static constexpr qint32 kMaxFieldWidth = 65535;
    static FieldDefinition lineNoField();

    // Throws Error with the grammar's rejection message.
    static RecordLayout parse(const QStringList& lines);

    const QList<FieldDefinition>& fields() const { return m_fields; }
    const QString& recordName() const { return m_recordName; }
    int recordLength() const { return m_recordLength; } // every defined width
    const QList<DataRow>& dataRows() const { return m_dataRows; }

private:
    void parseFieldLine(const QString& line);

    QList<FieldDefinition> m_fields;
    QString m_recordName;
    int m_recordLength = 0;
    QList<DataRow> m_dataRows;
};

} // namespace quillon
