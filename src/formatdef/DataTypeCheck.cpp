/*
 * Runs a named check on a value and words the message for a failed one. The two functions are
 * independent: checkDataType() parses the constraint and argument anew at each call, while
 * dataTypeMessage() tests nothing and picks its sentence by name alone, so it makes sense only
 * after a failure. The names compared here have to stay in step with those DataTypeRule
 * recognises.
 */
#include "formatdef/DataTypeCheck.h"

#include "formatdef/DataTypeRule.h"

namespace quillon {

namespace {

QString bracketed(QStringView value)
{
    return QStringLiteral("【") + value.toString() + QStringLiteral("】");
}

} // namespace

bool checkDataType(QStringView value, QStringView constraint, QStringView argument)
{
    return DataTypeRule(constraint, argument).check(value);
}

std::optional<QString> dataTypeMessage(QStringView constraint, QStringView value, QStringView argument)
{
    const QString outOfRange = bracketed(value) + QStringLiteral("並未在定義範圍之內");
    if (constraint == u"ASCII")
        return QStringLiteral("欄位定義應不得有全形字，") + bracketed(value) + QStringLiteral("當中包含全形字元");
    if (constraint == u"NONASCII")
        return QStringLiteral("欄位定義應全為中文或全形字，") + bracketed(value) + QStringLiteral("當中包含半形字元");
    if (constraint == u"NUMBER")
        return QStringLiteral("欄位定義應為數字，") + bracketed(value) + QStringLiteral("當中包含非數字之字元");
    // The range is reworded, not parsed: "1..99" is shown as "1到99".
    if (constraint == u"INTRANGE")
        return QStringLiteral("欄位定義應為數字，並介於")
               + argument.toString().replace(QStringLiteral(".."), QStringLiteral("到")) + QStringLiteral("之間，") + outOfRange;
    if (constraint == u"FLOATALLLENGTH")
        return QStringLiteral("欄位定義應為數字，其整數長度應小於或等於")
               + argument.toString().replace(u'.', QStringLiteral("，而小數的長度應小於或等於")) + QStringLiteral("，")
               + outOfRange;
    // For "5.2" the point is at 1, so the integer message shows "5" and the decimal one "2".
    // Without a point the integer message shows the whole argument and the decimal one no number.
    const qsizetype point = argument.indexOf(u'.');
    if (constraint == u"FLOATINTLENGTH")
        return QStringLiteral("欄位定義應為數字，其整數長度應小於或等於")
               + (point < 0 ? argument : argument.left(point)).toString() + QStringLiteral("，") + outOfRange;
    if (constraint == u"FLOATDECLENGTH")
        return QStringLiteral("欄位定義應為數字，其小數長度應小於或等於")
               + (point < 0 ? QStringView() : argument.sliced(point + 1)).toString() + QStringLiteral("，") + outOfRange;
    return std::nullopt;
}

} // namespace quillon
