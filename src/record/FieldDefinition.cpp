#include "record/FieldDefinition.h"

namespace quillon {

FieldType dataTypeOfWord(const QString& upperWord)
{
    if (upperWord == QLatin1String("NUMBER")) return dtNumber;
    if (upperWord == QLatin1String("DATE")) return dtDate;
    return dtString;
}

} // namespace quillon
