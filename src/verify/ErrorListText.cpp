#include "verify/ErrorListText.h"

#include "formatdef/TextHelpers.h"
#include "platform/ParallelFor.h"

#include <vector>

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

// The lines of a piece of the body, each ended with CR LF, written from `to` on; null `to`
// only counts. Returns the characters written.
qsizetype linesWithCrLf(QStringView piece, QChar* to)
{
    qsizetype n = 0;
    const qsizetype size = piece.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = piece[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            if (to) to[n] = c;
            ++n;
            continue;
        }
        if (to) to[n] = QLatin1Char('\r'), to[n + 1] = QLatin1Char('\n');
        n += 2;
        if (c == QLatin1Char('\r') && i + 1 < size && piece[i + 1] == QLatin1Char('\n')) ++i;
    }
    return n;
}

// Appends the lines of `body` each ended with CR LF, the lines as errorListBodyLines gives
// them, and leaves room for `after` more characters; a long body is written in pieces on
// the cores, never cut inside a CR LF.
void appendBodyLines(QString& out, QStringView body, qsizetype after)
{
    const std::vector<QStringView> pieces = textPieces(body, qsizetype(1) << 16, TextCut::Anywhere);
    std::vector<qsizetype> at(pieces.size() + 1, out.size());
    parallelFor(qsizetype(pieces.size()), [&](qsizetype p) { at[size_t(p) + 1] = linesWithCrLf(pieces[size_t(p)], nullptr); });
    for (size_t p = 0; p < pieces.size(); ++p) at[p + 1] += at[p];
    // A last line without a break of its own gets one.
    const bool open = !body.isEmpty() && body.back() != QLatin1Char('\r') && body.back() != QLatin1Char('\n');
    out.reserve(at.back() + 2 + after);
    out.resize(at.back() + (open ? 2 : 0));
    QChar* const data = out.data();
    parallelFor(qsizetype(pieces.size()), [&](qsizetype p) { linesWithCrLf(pieces[size_t(p)], data + at[size_t(p)]); });
    if (open) data[at.back()] = QLatin1Char('\r'), data[at.back() + 1] = QLatin1Char('\n');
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
    QString out;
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
    appendBodyLines(out, body, 1024); // the footer's few hundred characters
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
