#pragma once
// One parsed line of the field-definition text, and the field data types.
#include <QString>
#include <QtGlobal>

namespace quillon {

// The order is part of the format: dtString, dtNumber, dtDate.
enum FieldType { dtString, dtNumber, dtDate };

struct FieldDefinition {
    QString DefName;   // upper-cased
    QString DefType;   // upper-cased type word; any word is accepted
    qint32 DefLength = 0; // width in characters, > 0
    QString DefRemark; // label as written, used in messages and reports
};

// "STRING" -> dtString, "NUMBER" -> dtNumber, "DATE" -> dtDate, any other word -> dtString.
FieldType dataTypeOfWord(const QString& upperWord);

} // namespace quillon
