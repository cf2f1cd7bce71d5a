#include "formatdef/DateHelpers.h"

#include "formatdef/TextHelpers.h"

namespace quillon {

namespace {

QString WithoutLeadingZeros(const QString& part) { return TrimChar(part, u'0', 2); }

QString ZeroPadded(const QString& part, qsizetype width)
{
    return PadText(WithoutLeadingZeros(part), u"0", width, false, false);
}

// Replaces the longest of the tokens present (e.g. "YYY", then "YY", then "Y") by value
// padded to that token's length.
void ReplaceToken(QString& pattern, const QList<QString>& tokens, const QString& part)
{
    for (const QString& token : tokens) {
        if (pattern.contains(token)) {
            pattern.replace(token, ZeroPadded(part, token.size()));
            return;
        }
    }
}

} // namespace

QString FormatROCDate(QStringView isROCDate, QStringView isDateFormat)
{
    bool ok = false;
    const qlonglong number = isROCDate.toLongLong(&ok, 10);
    const bool negative = ok && number < 0;

    QString date = isROCDate.toString();
    date.replace(u'-', u'0');
    const QString y = date.mid(0, 3), m = date.mid(3, 2), d = date.mid(5, 2);

    if (isDateFormat.isEmpty()) {
        QString out;
        if (!WithoutLeadingZeros(y).isEmpty()) out += WithoutLeadingZeros(y) + QChar(u'年');
        if (!WithoutLeadingZeros(m).isEmpty()) out += m + QChar(u'月');
        if (!WithoutLeadingZeros(d).isEmpty()) out += d + QChar(u'日');
        return out;
    }

    QString pattern = isDateFormat.toString();
    const QString before = QStringLiteral("前"), era = QStringLiteral("民國");
    if (!negative) {
        pattern.remove(before);
    } else if (pattern.contains(era) && !pattern.contains(before)) {
        pattern.replace(era, QStringLiteral("民國前"));
    }
    ReplaceToken(pattern, {QStringLiteral("YYY"), QStringLiteral("YY"), QStringLiteral("Y")}, y);
    ReplaceToken(pattern, {QStringLiteral("MM"), QStringLiteral("M")}, m);
    ReplaceToken(pattern, {QStringLiteral("DD"), QStringLiteral("D")}, d);
    return pattern;
}

QString ROCDateOf(const QDate& day)
{
    return QString::asprintf("%.03d%.02d%.02d", day.year() - 1911, day.month(), day.day());
}

QString TodayROCDate(const QDate& today) { return ROCDateOf(today); }

QString TodayROCDate() { return ROCDateOf(QDate::currentDate()); }

} // namespace quillon
