#include "verify/ErrorListText.h"

#include "formatdef/TextHelpers.h"

namespace quillon {
namespace {

const QChar kWide(0x3000);

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}
QString wide(int n)
{
    return QString(n, kWide);
}
QString rule()
{
    return blanks(2) + QString(92, QLatin1Char('=')) + kWide;
}

} // namespace

QStringList errorListBodyLines(const QString& body)
{
    QStringList lines;
    for (QStringView line : splitTextLines(body)) lines.append(line.toString());
    return lines;
}

QString frameErrorList(const QString& body, const QString& kind, int count, const ErrorListFrame& frame)
{
    const QString year = toFullWidthDigits(frame.year);
    const QString heading =
        kind == QLatin1String("1") ? QStringLiteral("【﹝一﹞資料格式錯誤】") : QStringLiteral("【﹝二﹞資料內容錯誤】");
    const QList<QStringView> lines = splitTextLines(body);
    QString out;
    // The frame is a few hundred characters; each line of the body gains a CR LF.
    out.reserve(body.size() + 2 * lines.size() + 2048);
    out += kCrLf;
    out += kWide + blanks(42) + year + QStringLiteral("年度以技術或享有所有權之智慧財產權作價入股選擇緩課媒體申報審核異常清單")
           + kCrLf;
    out += kWide + blanks(36) + heading + kCrLf;
    out += QStringLiteral("　媒申檔案：") + frame.ban + frame.extension + blanks(89) + QStringLiteral("版本：") + frame.version
           + kCrLf;
    out += wide(6) + blanks(63) + QStringLiteral("列印日期：") + frame.printDate + kCrLf;
    out += QStringLiteral("  統一編號： ") + frame.ban + kCrLf;
    out += rule() + kCrLf;
    out += QStringLiteral("　錯誤代號　　錯誤原因") + kCrLf;
    out += wide(7) + QStringLiteral("檔案資料內容") + kCrLf;
    out += rule() + kCrLf;
    for (QStringView line : lines) {
        out += line;
        out += kCrLf;
    }
    out += rule() + kCrLf;
    out += blanks(14) + QStringLiteral("合計錯誤項目： ") + QString::number(count) + kCrLf;
    out += rule() + kCrLf;
    out += blanks(10) + QStringLiteral("貴公司所申報之") + year
           + QStringLiteral("年度以技術或享有所有權之智慧財產權作價入股選擇緩課媒體申報檔案，經審核結果發現上述錯誤，請釐正之後，"
                            "再重新執行本項審核系統。")
           + kCrLf;
    return out;
}

QString errorListVersionText(int major, int minor, int release, int build)
{
    return QString::asprintf("%d.%.02d %.3d%.4d", major, minor, release, build);
}

QString errorListPrintDate(const QString& rocDate)
{
    return rocDate.mid(0, 3) + QLatin1Char('/') + rocDate.mid(3, 2) + QLatin1Char('/') + rocDate.mid(5, 2);
}

} // namespace quillon
