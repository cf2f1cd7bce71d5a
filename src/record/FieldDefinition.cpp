/*
 * Maps a type word to its field type; matching is case-sensitive, so "date" gives String.
 */
#include "record/FieldDefinition.h"

namespace quillon {

FieldType dataTypeOfWord(const QString& upperWord)
{
    if (upperWord == QLatin1String("NUMBER")) return FieldType::Number;
    if (upperWord == QLatin1String("DATE")) return FieldType::Date;
    return FieldType::String;
}

} // namespace quillon
