#pragma once
// Dates of the ROC calendar (year = Gregorian year - 1911), written yyyMMdd as seven digits.
#include <QDate>
#include <QString>
#include <QStringView>

namespace quillon {

// Empty isDateFormat: "115年04月15日" style, parts whose value is zero left out.
// Otherwise YYY/YY/Y, MM/M, DD/D in the pattern are replaced by the year, month and day;
// "前" and "民國前" follow the sign of the date.
QString formatROCDate(QStringView isROCDate, QStringView isDateFormat);

// yyyMMdd of the given day, e.g. 2026-06-01 -> "1150601".
QString rocDateOf(const QDate& day);
// Today's local date as yyyMMdd; the overload with a day keeps callers testable.
QString todayROCDate();
QString todayROCDate(const QDate& today);

} // namespace quillon
