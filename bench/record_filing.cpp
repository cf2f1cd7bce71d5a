/*
 * Writes a synthetic filing of "|"-separated lines: a header, then groups of one 01 card and up to
 * nineteen 02 cards. Lines gather in a buffer that goes to disk whenever it nears 1 MiB, and the
 * returned total is summed from those writes. A fixed seed drives the names, rights and share
 * counts, so repeated runs of one build give the same file.
 */
#include "record_filing.h"

#include <QFile>

#include <random>

namespace quillon::bench {

namespace {
const char* const kNames[] = {"王小明", "陳美玲", "林志強", "張雅婷", "李國華", "黃淑芬", "吳建宏", "劉怡君"};
const char* const kRights[] = {"專利權：低功耗無線感測模組", "專門技術：晶圓檢測演算法", "專利權：生物可分解包材配方"};

QByteArray serial(int n)
{
    return QByteArray::number(n).rightJustified(7, '0');
}
} // namespace

qint64 writeFiling(const QString& path, int lines, const QByteArray& ban)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return -1;
    std::mt19937 rng(20240601);
    QByteArray out;
    out.reserve(1 << 20);
    qint64 total = 0;
    auto flush = [&](bool force) {
        if (force || out.size() > (1 << 20) - 512) {
            total += f.write(out);
            out.clear();
        }
    };
    out += ban + "|A000000|某某科技股份有限公司|A|03|1|1|財務部|王大明|李小華|02-23456789|台北市中正區某路100號|02-23456780\r\n";
    int right = 0;
    int shareholder = 0;
    for (int i = 1; i < lines; ++i) {
        // The header is index 0, so indexes 1, 21, 41 and so on open a new right; the 19 lines
        // after each reuse its serial.
        if (i % 20 == 1) {
            ++right;
            shareholder = 0;
            out += ban + '|' + serial(right) + "|1|" + QByteArray::number(right % 100).rightJustified(2, '0') + '|'
                   + kRights[rng() % 3] + "|經授商字第" + QByteArray::number(10000 + right % 90000) + "號|113|Y|114\r\n";
        } else {
            ++shareholder;
            // 1000 to 90999 shares. The amount is 10.5 times that in whole numbers: 1001 shares
            // give 10010 + 500 = 10510.
            const unsigned shares = 1000 + rng() % 90000;
            out += ban + '|' + serial(right) + "|2|" + QByteArray::number(right % 100).rightJustified(2, '0') + '|'
                   + kNames[rng() % 8] + "|A1" + QByteArray::number(10000000 + rng() % 89999999) + "|0|10.5|"
                   + QByteArray::number(shares) + '|' + QByteArray::number(shares * 10 + shares / 2) + "|1|"
                   + QByteArray::number(shares) + "|0|Y|" + QByteArray::number(shareholder).rightJustified(8, '0') + "|||\r\n";
        }
        flush(false);
    }
    flush(true);
    return total;
}

} // namespace quillon::bench
