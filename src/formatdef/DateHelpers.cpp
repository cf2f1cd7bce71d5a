/*
 * Turns seven-digit ROC date text into display text and builds that text from a QDate. Formatting
 * cuts the text by position into year, month and day, then either joins the non-zero parts or puts
 * each into the caller's pattern. The sign is read from the uncut input and only affects the
 * pattern's 前.
 */
#include "formatdef/DateHelpers.h"

#include "formatdef/TextHelpers.h"
#include "platform/Bytes.h"

namespace quillon {

namespace {

QString withoutLeadingZeros(const QString& part)
{
    return trimChar(part, u'0', 2);
}

QString zeroPadded(const QString& part, qsizetype width)
{
    return padText(withoutLeadingZeros(part), u"0", width, false, false);
}

// Replaces the longest of the tokens present (e.g. "YYY", then "YY", then "Y") by value
// padded to that token's length.
void replaceToken(QString& pattern, const QList<QString>& tokens, const QString& part)
{
    // Tokens must come longest first: the first match ends the search, and "Y" would also match
    // inside "YYY".
    for (const QString& token : tokens) {
        if (pattern.contains(token)) {
            pattern.replace(token, zeroPadded(part, token.size()));
            return;
        }
    }
}

} // namespace

QString formatROCDate(QStringView isROCDate, QStringView isDateFormat)
{
    // The platform's integer reading: a blank after the digits makes the text no number.
    const IntegerText number = readInteger(isROCDate, IntegerDigits::Decimal);
    // Text that is not wholly a number counts as not negative.
    const bool negative = number.whole && number.value < 0;

    QString date = isROCDate.toString();
    // A zero in place of the minus keeps the positions: "-010415" becomes "0010415", cut into 001,
    // 04 and 15.
    date.replace(u'-', u'0');
    const QString y = date.mid(0, 3), m = date.mid(3, 2), d = date.mid(5, 2);

    if (isDateFormat.isEmpty()) {
        QString out;
        if (!withoutLeadingZeros(y).isEmpty()) out += withoutLeadingZeros(y) + QChar(u'年');
        // Month and day keep their zero ("04月"), while the year loses it ("099" gives "99年").
        if (!withoutLeadingZeros(m).isEmpty()) out += m + QChar(u'月');
        if (!withoutLeadingZeros(d).isEmpty()) out += d + QChar(u'日');
        return out;
    }

    QString pattern = isDateFormat.toString();
    const QString before = QStringLiteral("前"), era = QStringLiteral("民國");
    if (!negative) {
        pattern.remove(before);
    } else if (pattern.contains(era) && !pattern.contains(before)) {
        pattern.replace(era, QStringLiteral("民國前"));
    }
    replaceToken(pattern, {QStringLiteral("YYY"), QStringLiteral("YY"), QStringLiteral("Y")}, y);
    replaceToken(pattern, {QStringLiteral("MM"), QStringLiteral("M")}, m);
    replaceToken(pattern, {QStringLiteral("DD"), QStringLiteral("D")}, d);
    return pattern;
}

QString rocDateOf(const QDate& day)
{
    // Padding keeps the cut positions fixed: 2010-03-05 gives "0990305".
    return QString::asprintf("%.03d%.02d%.02d", day.year() - 1911, day.month(), day.day());
}

QString todayROCDate(const QDate& today)
{
    return rocDateOf(today);
}

QString todayROCDate()
{
    return rocDateOf(QDate::currentDate());
}

} // namespace quillon
