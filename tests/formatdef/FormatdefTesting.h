#pragma once
// Shared bits of the formatdef tests: readable QString output and sample filing lines.
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace quillon::test {

// A clean header, 01 card and 02 card of BAN 12345678, as fields.
inline QStringList headerFields()
{
    return QString::fromUtf8(
               "12345678|A000000|測試股份有限公司|A|03|1|Y|會計部|王小明|李大同|02-12345678|台北市中正區|02-87654321")
        .split(u'|');
}
inline QStringList rightFields()
{
    return QString::fromUtf8("12345678|0000001|1|01|專利名稱|經字第123號|113|1|114").split(u'|');
}
inline QStringList holderFields()
{
    return QString::fromUtf8(
               "12345678|0000002|2|01|張三|A123456789|0|10.5|1000|10500|1|0|0|1|00000001|00000002|04595257|04595257")
        .split(u'|');
}

// Joins cards (each a list of fields) into filing bytes with CR LF after every line.
inline QByteArray filing(const QList<QStringList>& lines)
{
    QByteArray out;
    for (const QStringList& fields : lines) out += fields.join(u'|').toUtf8() + "\r\n";
    return out;
}

} // namespace quillon::test
