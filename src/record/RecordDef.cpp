/*
 * The upper-case words NUMBER and DATE select their types; every other word means string.
 */
#include "record/RecordDef.h"

namespace quillon {

TXFDataType DataTypeOfWord(const QString& upperWord)
{
    if (upperWord == QLatin1String("NUMBER")) return dtNumber;
    if (upperWord == QLatin1String("DATE")) return dtDate;
    return dtString;
}

} // namespace quillon
