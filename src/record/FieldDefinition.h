#pragma once
// One parsed line of the field-definition text, and the field data types.
#include <QString>
#include <QtGlobal>

namespace quillon {

// The order is part of the format: String, Number, Date.
enum class FieldType { String, Number, Date };

struct FieldDefinition {
    QString name;      // upper-cased
    QString typeWord;  // upper-cased type word; any word is accepted
    qint32 length = 0; // width in characters, > 0
    QString remark;    // label as written, used in messages and reports
};

// "STRING" -> dtString, "NUMBER" -> dtNumber, "DATE" -> dtDate, any other word -> dtString.
FieldType dataTypeOfWord(const QString& upperWord);

} // namespace quillon
