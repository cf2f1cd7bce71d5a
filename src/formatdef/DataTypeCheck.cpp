#include "formatdef/DataTypeCheck.h"

#include "formatdef/TextHelpers.h"
#include "platform/Bytes.h"

namespace quillon {

namespace {

qint64 toInt64(QStringView text)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, 10);
    return ok ? v : 0;
}

bool allNonAscii(QStringView v)
{
    for (QChar c : v)
        if (c.unicode() <= 127) return false;
    return true;
}

bool digitsOrMinus(QStringView v)
{
    for (QChar c : v)
        if (!isAsciiDigit(c) && c != u'-') return false;
    return true;
}

bool inRange(QStringView value, QStringView argument)
{
    if (!isAllDigits(value)) return false;
    // Without ".." there are no bounds to read: both are 0.
    const qsizetype dots = argument.indexOf(u"..");
    const qint64 low = dots < 0 ? 0 : toInt64(argument.left(dots));
    const qint64 high = dots < 0 ? 0 : toInt64(argument.sliced(dots + 2));
    const qint64 v = toInt64(value);
    return low <= v && v <= high;
}

enum class FloatPart { All, Int, Dec };

bool floatFits(QStringView value, QStringView argument, FloatPart part)
{
    QStringView v = sysTrimView(value);
    if (v.size() > 1 && v[0] == u'-') v = v.sliced(1);
    qsizetype point = -1;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] == u'.' && point < 0) point = i;
        else if (!isAsciiDigit(v[i])) return false;
    }
    const qsizetype argPoint = argument.indexOf(u'.');
    if (argPoint <= 0) return false;
    const qint64 maxInt = toInt64(argument.left(argPoint));
    const qint64 maxDec = toInt64(argument.sliced(argPoint + 1));
    const qsizetype c = point < 0 ? v.size() : point;
    const qsizetype d = point < 0 ? 0 : v.size() - point - 1;
    if (c == 0 && d == 0) return true;
    const bool intFits = c >= 1 && c <= maxInt;
    const bool decFits = d <= maxDec;
    switch (part) {
    case FloatPart::All: return intFits && decFits;
    case FloatPart::Int: return intFits;
    case FloatPart::Dec: return decFits;
    }
    return false;
}

QString bracketed(QStringView value)
{
    return QStringLiteral("【") + value.toString() + QStringLiteral("】");
}

} // namespace

bool checkDataType(QStringView value, QStringView constraint, QStringView argument)
{
    if (constraint == u"ASCII") return isAscii(value);
    if (constraint == u"NUMBER") return isAllDigits(value);
    if (constraint == u"INTEGER") return digitsOrMinus(value);
    if (constraint == u"NONASCII") return allNonAscii(value);
    if (constraint == u"INTRANGE") return inRange(value, argument);
    if (constraint == u"FLOATALLLENGTH") return floatFits(value, argument, FloatPart::All);
    if (constraint == u"FLOATINTLENGTH") return floatFits(value, argument, FloatPart::Int);
    if (constraint == u"FLOATDECLENGTH") return floatFits(value, argument, FloatPart::Dec);
    return false;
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
    if (constraint == u"INTRANGE")
        return QStringLiteral("欄位定義應為數字，並介於")
               + argument.toString().replace(QStringLiteral(".."), QStringLiteral("到")) + QStringLiteral("之間，") + outOfRange;
    if (constraint == u"FLOATALLLENGTH")
        return QStringLiteral("欄位定義應為數字，其整數長度應小於或等於")
               + argument.toString().replace(u'.', QStringLiteral("，而小數的長度應小於或等於")) + QStringLiteral("，")
               + outOfRange;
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
