#include "formatdef/DataTypeCheck.h"

#include "formatdef/TextHelpers.h"

namespace quillon {

namespace {

qint64 ToInt64(QStringView text)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, 10);
    return ok ? v : 0;
}

bool AllAscii(QStringView v)
{
    for (QChar c : v)
        if (c.unicode() >= 128) return false;
    return true;
}

bool AllNonAscii(QStringView v)
{
    for (QChar c : v)
        if (c.unicode() <= 127) return false;
    return true;
}

bool DigitsOrMinus(QStringView v)
{
    for (QChar c : v)
        if (!IsAsciiDigit(c) && c != u'-') return false;
    return true;
}

bool InRange(QStringView value, QStringView argument)
{
    if (!IsAllDigits(value)) return false;
    // Without ".." there are no bounds to read: both are 0.
    const qsizetype dots = argument.indexOf(u"..");
    const qint64 low = dots < 0 ? 0 : ToInt64(argument.left(dots));
    const qint64 high = dots < 0 ? 0 : ToInt64(argument.sliced(dots + 2));
    const qint64 v = ToInt64(value);
    return low <= v && v <= high;
}

enum class FloatPart { All, Int, Dec };

bool FloatFits(QStringView value, QStringView argument, FloatPart part)
{
    QStringView v = SysTrimView(value);
    if (v.size() > 1 && v[0] == u'-') v = v.sliced(1);
    qsizetype point = -1;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] == u'.' && point < 0) point = i;
        else if (!IsAsciiDigit(v[i])) return false;
    }
    const qsizetype argPoint = argument.indexOf(u'.');
    if (argPoint <= 0) return false;
    const qint64 maxInt = ToInt64(argument.left(argPoint));
    const qint64 maxDec = ToInt64(argument.sliced(argPoint + 1));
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

QString Bracketed(QStringView value)
{
    return QStringLiteral("【") + value.toString() + QStringLiteral("】");
}

} // namespace

bool CheckDataType(QStringView value, QStringView constraint, QStringView argument)
{
    if (constraint == u"ASCII") return AllAscii(value);
    if (constraint == u"NUMBER") return IsAllDigits(value);
    if (constraint == u"INTEGER") return DigitsOrMinus(value);
    if (constraint == u"NONASCII") return AllNonAscii(value);
    if (constraint == u"INTRANGE") return InRange(value, argument);
    if (constraint == u"FLOATALLLENGTH") return FloatFits(value, argument, FloatPart::All);
    if (constraint == u"FLOATINTLENGTH") return FloatFits(value, argument, FloatPart::Int);
    if (constraint == u"FLOATDECLENGTH") return FloatFits(value, argument, FloatPart::Dec);
    return false;
}

std::optional<QString> DataTypeMessage(QStringView constraint, QStringView value, QStringView argument)
{
    const QString outOfRange = Bracketed(value) + QStringLiteral("並未在定義範圍之內");
    if (constraint == u"ASCII")
        return QStringLiteral("欄位定義應不得有全形字，") + Bracketed(value) + QStringLiteral("當中包含全形字元");
    if (constraint == u"NONASCII")
        return QStringLiteral("欄位定義應全為中文或全形字，") + Bracketed(value) + QStringLiteral("當中包含半形字元");
    if (constraint == u"NUMBER")
        return QStringLiteral("欄位定義應為數字，") + Bracketed(value) + QStringLiteral("當中包含非數字之字元");
    if (constraint == u"INTRANGE")
        return QStringLiteral("欄位定義應為數字，並介於") +
               argument.toString().replace(QStringLiteral(".."), QStringLiteral("到")) +
               QStringLiteral("之間，") + outOfRange;
    if (constraint == u"FLOATALLLENGTH")
        return QStringLiteral("欄位定義應為數字，其整數長度應小於或等於") +
               argument.toString().replace(u'.', QStringLiteral("，而小數的長度應小於或等於")) +
               QStringLiteral("，") + outOfRange;
    const qsizetype point = argument.indexOf(u'.');
    if (constraint == u"FLOATINTLENGTH")
        return QStringLiteral("欄位定義應為數字，其整數長度應小於或等於") +
               (point < 0 ? argument : argument.left(point)).toString() + QStringLiteral("，") + outOfRange;
    if (constraint == u"FLOATDECLENGTH")
        return QStringLiteral("欄位定義應為數字，其小數長度應小於或等於") +
               (point < 0 ? QStringView() : argument.sliced(point + 1)).toString() + QStringLiteral("，") +
               outOfRange;
    return std::nullopt;
}

} // namespace quillon
