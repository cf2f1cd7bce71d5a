// record_load [file] [lines]: loads a delimited filing through a StructuredFile with three
// card record types routed as a filing routes them, walks the stored records, and prints
// lines per second and peak memory beside `wc -l` on the same file.
#include "BenchUtil.h"
#include "record/RecordType.h"
#include "record/StructuredFile.h"
#include "record_filing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace quillon;
using bench::cpuSeconds;
using bench::peakKiB;
using bench::Timing;
using bench::wcLines;

namespace {

// Goes into each line of a generated file and is also what the loading handler compares against,
// so a file passed in with another BAN shows up as mismatches.
const QByteArray kBan = "12345675";

// Builds the definition text as a list of lines: the name in square brackets, then one
// "field,type,length,caption" line per field. The garbage layout, for example, starts with
// "[GARBAGE]" and "BAN,STRING,8,...".
QStringList layout(const char* name, std::initializer_list<const char*> fields)
{
    QStringList lines{QStringLiteral("[%1]").arg(QLatin1String(name))};
    for (const char* f : fields) lines << QString::fromUtf8(f);
    return lines;
}

// The i-th "|"-separated value of a line (empty when missing), without copying. The values
// near the start of a line are short, so a plain loop beats a library search call.
QByteArrayView value(QByteArrayView line, int index)
{
    // For "a|b|c" and index 1, start skips to the first bar and steps past it to 2, end stops at
    // the next bar at 3, and the view covers "b". The result points into the caller's line and is
    // valid only as long as those bytes are.
    const char* p = line.data();
    const qsizetype n = line.size();
    qsizetype start = 0;
    for (int i = 0; i < index; ++i) {
        while (start < n && p[start] != '|') ++start;
        // The line ended before the wanted bar, so the value is missing. A bar as the last
        // character still passes here and gives an empty value below.
        if (start >= n) return {};
        ++start;
    }
    qsizetype end = start;
    while (end < n && p[end] != '|') ++end;
    return line.sliced(start, end - start);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const int lines = argc > 2 ? std::atoi(argv[2]) : 1000000;
    // A file named on the command line is loaded as it is, and the lines argument then has no
    // effect; it only sizes a generated file.
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("12345675.C01"));
        if (bench::writeFiling(path, lines, kBan) < 0) return 1;
    }
    const qint64 fileBytes = QFileInfo(path).size();
    // The peak never falls, so this reading, taken after any generating, is the floor under the
    // peak printed at the end.
    const long baseKiB = peakKiB();

    StructuredFile sf(QStringLiteral("sfC01"));
    RecordType aq0(QStringLiteral("srPageAQ0")), aq1(QStringLiteral("srPageAQ1")), aq2(QStringLiteral("srPageAQ2")),
        garbage(QStringLiteral("srGarbage"));
    aq0.setFieldDefineText(
        layout("PORV_P130_C1_94_FOR_K01",
               {"R_01,STRING,8,資料共通性區域 BAN", "R_02,STRING,7,流水號", "A_01,STRING,30,營利事業名稱",
                "A_02,STRING,1,縣市代號", "A_03,STRING,2,機關代號", "A_04,NUMBER,1,資料區分", "A_05,NUMBER,1,媒體外標籤",
                "A_06,STRING,30,組室", "A_07,STRING,30,姓名", "A_08,STRING,30,資訊室操作人", "A_09,STRING,20,電話",
                "A_10,STRING,50,地址", "A_11,STRING,20,傳真電話"}));
    // A generated 01 card has nine values, with the Y directly after 113. The "#R_08" entry
    // therefore has no value of its own there, and 114 is the ninth value, meant for R_10.
    aq1.setFieldDefineText(layout(
        "TORV_PAGE_AQ1", {"R_01,STRING,8,資料共通性區域 BAN", "R_02,STRING,7,資料共通性區域 流水號", "R_03,STRING,1,資料別",
                          "R_04,NUMBER,2,項號", "R_05,STRING,50,名稱", "R_06,STRING,32,證明文號", "R_07,NUMBER,3,認股年度(A)",
                          "#R_08,NUMBER,3,認股年度次年起之第5年度(B)", "R_09,STRING,1,符合條例註記", "R_10,NUMBER,3,年度"}));
    aq2.setFieldDefineText(
        layout("TORV_PAGE_AQ2",
               {"R_01,STRING,8,資料共通性區域 BAN", "R_02,STRING,7,資料共通性區域 流水號", "R_03,STRING,1,資料別",
                "R_04,NUMBER,2,項號", "R_05,STRING,30,股東姓名", "R_06,STRING,10,統一編號或身分證字號", "R_07,STRING,1,證號註記",
                "R_08,NUMBER,15,每股發行價格", "R_09,NUMBER,10,股數", "R_10,NUMBER,14,認股金額", "R_11,STRING,1,作價方式",
                "R_13,NUMBER,10,尚未轉讓股數", "R_14,NUMBER,10,轉讓股數", "R_17,STRING,1,符合條例註記", "R_18,STRING,8,戶號",
                "R_19,STRING,8,原戶號", "R_20,STRING,8,原公司統一編號", "R_21,STRING,8,研究機構統一編號"}));
    garbage.setFieldDefineText(layout("GARBAGE", {"BAN,STRING,8,公司統一編號", "REC_TYPE,STRING,3,資料型態",
                                                  "REC_SEQ,STRING,4,資料序號", "GARBAGE,STRING,250,無資料接收記錄"}));
    for (RecordType* r : {&aq0, &aq1, &aq2, &garbage}) {
        // The garbage layout has no R_01 or R_02, so its key is cleared again before loaded() is
        // called.
        r->setUnique(QStringLiteral("R_01;R_02"));
        if (r == &garbage) r->setUnique({});
        r->loaded();
    }
    // Each handler accepts a line by one value: the header by "A000000" where the cards carry a
    // serial, the cards by their third value. "12345675|0000001|1|..." is accepted by aq1 alone.
    aq0.onRecordFetchBytes = [](RecordType&, int, QByteArrayView l, bool& a) { a = value(l, 1) == "A000000"; };
    aq1.onRecordFetchBytes = [](RecordType&, int, QByteArrayView l, bool& a) { a = value(l, 2) == "1"; };
    aq2.onRecordFetchBytes = [](RecordType&, int, QByteArrayView l, bool& a) { a = value(l, 2) == "2"; };
    for (RecordType* r : {&aq2, &aq1, &aq0}) r->setStructFile(&sf);
    sf.setLeakedRecord(&garbage);
    int mismatches = 0;
    sf.onLoadingRecordWithBytes = [&](StructuredFile&, int, QByteArrayView l, bool&, bool&) {
        // Two or more "|": the BAN is the first value, otherwise the first 8 characters.
        int bars = 0;
        for (qsizetype k = 0; k < l.size() && bars < 2; ++k) bars += l[k] == '|';
        // The min keeps first() within a line shorter than 8 characters, which would otherwise
        // break its precondition.
        const QByteArrayView ban = bars >= 2 ? value(l, 0) : l.first(std::min<qsizetype>(8, l.size()));
        if (ban != kBan) ++mismatches;
    };
    sf.setDataFileName(path);

    // Runs before the load so that the file is already in the page cache and the timed load does
    // not measure the disk.
    const Timing wc = wcLines(path);

    // The timer is not restarted before the walk: loadSeconds is an intermediate reading and
    // totalSeconds covers load and walk together. The CPU clock adds up all threads of this
    // process, so it can exceed the wall time.
    QElapsedTimer t;
    t.start();
    const double cpu0 = cpuSeconds();
    sf.execute();
    const double loadSeconds = t.nsecsElapsed() / 1e9;
    const double loadCpu = cpuSeconds() - cpu0;
    qint64 yearSum = 0, sharesSum = 0;
    for (aq1.first(); !aq1.atEnd(); aq1.next()) yearSum += aq1.field(u"R_10").asNumber();
    // The field is looked up by name once; the reference then reads the current record as next()
    // moves on, which spares a lookup per 02 card.
    Field& shares = aq2.field(u"R_09");
    for (aq2.first(); !aq2.atEnd(); aq2.next()) sharesSum += shares.asNumber();
    const double totalSeconds = t.nsecsElapsed() / 1e9;
    const double totalCpu = cpuSeconds() - cpu0;
    const int read = sf.count();

    const long peak = peakKiB();
    std::printf("file: %lld bytes, %d lines (header %d, 01 %d, 02 %d, leaked %d, BAN mismatches %d)\n",
                static_cast<long long>(fileBytes), read, aq0.count(), aq1.count(), aq2.count(), garbage.count(), mismatches);
    std::printf("check sums: years %lld, shares %lld\n", static_cast<long long>(yearSum), static_cast<long long>(sharesSum));
    std::printf("load:        wall %.3f s (%.0f lines/s), cpu %.3f s\n", loadSeconds, read / loadSeconds, loadCpu);
    std::printf("load + walk: wall %.3f s (%.0f lines/s), cpu %.3f s (%.0f lines/s)\n", totalSeconds, read / totalSeconds,
                totalCpu, read / totalCpu);
    std::printf("wc -l:       wall %.3f s (%.0f lines/s), cpu %.3f s\n", wc.wall, read / wc.wall, wc.cpu);
    // wc can use next to no CPU time on a small file, so its CPU is raised to at least 1 ms before
    // dividing.
    std::printf("ratio load+walk / wc -l: wall %.1fx, cpu %.1fx (aim: within 10x)\n", totalSeconds / wc.wall,
                totalCpu / std::max(wc.cpu, 1e-3));
    // The peak is in KiB and the file size in bytes, hence the factor 1024: 204800 KiB over a file
    // of 104857600 bytes is 2.00x. The memory used before loading is part of this figure.
    std::printf("peak memory: %.1f MiB (%.1f MiB before loading) = %.2fx the file size (aim: under 3x)\n", peak / 1024.0,
                baseKiB / 1024.0, peak * 1024.0 / double(fileBytes));
    return 0;
}
