// The format check over a generated filing of 1,000,000 lines (header, 01 and 02 cards,
// mostly valid), beside gawk doing the same field-count and per-field length check on the
// same file in the same run. Prints both times and their ratio, and the check's CPU time
// on all cores per line.
//   formatdef_check_bench [lines] [rounds] [--check-only]
#include "BenchUtil.h"
#include "formatdef/Definitions.h"
#include "formatdef/FormatCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace quillon;

namespace {

const char kHeader[] = "12345678|A000000|測試股份有限公司|A|03|1|Y|會計部|王小明|李大同|02-12345678|台北市中正區|02-87654321\r\n";

// One 01 card per ten lines, the rest 02 cards; one 02 card in a thousand has a price with
// too many decimals and one in five thousand a name that is too long.
QByteArray line(qint64 i)
{
    const QByteArray serial = QByteArray::number(i + 1).rightJustified(7, '0');
    if (i % 10 == 1)
        return "12345678|" + serial + "|1|" + QByteArray::number(i % 99 + 1).rightJustified(2, '0') + "|智慧財產權名稱第"
               + QByteArray::number(i) + "號|經授字第" + QByteArray::number(i) + "號|113|1|114\r\n";
    const QByteArray price = i % 1000 == 7 ? "1.23456" : QByteArray::number(i % 5000) + ".25";
    const QByteArray name = i % 5000 == 3 ? QByteArray("股東姓名").repeated(8) : "股東" + QByteArray::number(i % 977);
    return "12345678|" + serial + "|2|01|" + name + "|A123456789|0|" + price + "|1000|" + QByteArray::number(i % 100000)
           + "|1|0|0|1|00000001|00000002|04595257|04595257\r\n";
}

bool generate(const QString& path, qint64 lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QByteArray chunk = kHeader;
    for (qint64 i = 1; i < lines; ++i) {
        chunk += line(i);
        if (chunk.size() > (1 << 20)) file.write(std::exchange(chunk, QByteArray()));
    }
    file.write(chunk);
    return file.error() == QFileDevice::NoError;
}

// The lengths of the three cards, as the embedded document gives them.
const char kAwk[] = R"AWK(
BEGIN {
  FS = "|"
  n00 = split("8 7 30 1 2 1 1 30 30 30 20 50 20", c00, " ")
  n01 = split("8 7 1 2 50 32 3 1 3", c01, " ")
  n02 = split("8 7 1 2 30 10 1 15 10 14 1 10 10 1 8 8 8 8", c02, " ")
  for (i = 1; i <= n00; i++) c00[i] += 0
  for (i = 1; i <= n01; i++) c01[i] += 0
  for (i = 1; i <= n02; i++) c02[i] += 0
}
{
  sub(/\r$/, "")
  if ($3 == "1") {
    if (NF != n01) { bad++; next }
    for (i = 1; i <= NF; i++) if (length($i) > c01[i]) bad++
  } else if ($3 == "2") {
    if (NF != n02) { bad++; next }
    for (i = 1; i <= NF; i++) if (length($i) > c02[i]) bad++
  } else {
    if (NF != n00) { bad++; next }
    for (i = 1; i <= NF; i++) if (length($i) > c00[i]) bad++
  }
}
END { print bad + 0 }
)AWK";

bench::Timing timeCheck(const QString& path, int& code, int& reportLines)
{
    const double cpu = bench::cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    code = checkTextFormat(path, embeddedDefinitions().get(), {},
                           [&](const QString& text) { reportLines = int(text.count(u'\n')); });
    return {timer.nsecsElapsed() / 1e9, bench::cpuSeconds() - cpu};
}

double timeGawk(const QString& gawk, const QString& path, const QString& locale, QByteArray& output)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", locale);
    process.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    process.start(gawk, {QString::fromUtf8(kAwk), path});
    process.waitForFinished(-1);
    const double seconds = timer.nsecsElapsed() / 1e9;
    output = process.readAllStandardOutput().trimmed();
    return process.exitCode() == 0 ? seconds : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 lines = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 3;
    const bool checkOnly = argc > 3 && QByteArrayView(argv[3]) == "--check-only";
    const QString gawk = QStandardPaths::findExecutable("gawk");
    QTemporaryDir dir;
    const QString path = dir.filePath("12345678.C01");
    if (gawk.isEmpty() || !generate(path, lines)) {
        std::fprintf(stderr, "gawk missing or the filing could not be written\n");
        return 1;
    }
    const double mb = QFile(path).size() / 1e6;
    double check = 1e9, checkCpu = 1e9, awk = 1e9, awkBytes = 1e9;
    int code = -1, reportLines = 0;
    QByteArray awkOutput, awkBytesOutput;
    for (int r = 0; r < rounds; ++r) {
        const bench::Timing t = timeCheck(path, code, reportLines);
        check = std::min(check, t.wall);
        checkCpu = std::min(checkCpu, t.cpu);
        if (checkOnly) continue;
        // In a UTF-8 locale length() counts characters, as the check does; the C locale
        // (bytes) is shown for scale only.
        awk = std::min(awk, timeGawk(gawk, path, "C.UTF-8", awkOutput));
        awkBytes = std::min(awkBytes, timeGawk(gawk, path, "C", awkBytesOutput));
    }
    std::printf("filing: %lld lines, %.1f MB\n", qlonglong(lines), mb);
    std::printf("CheckTextFormat: %.3f s (%.0f lines/s, %.1f MB/s), result %d, %d report lines\n", check, lines / check,
                mb / check, code, reportLines);
    std::printf("CheckTextFormat CPU: %.3f s on all cores (%.3f us per line)\n", checkCpu, checkCpu / lines * 1e6);
    if (checkOnly) return 0;
    std::printf("gawk -F'|'     : %.3f s (%.0f lines/s), %s length errors\n", awk, lines / awk, awkOutput.constData());
    std::printf("gawk, C locale : %.3f s (counts bytes, not characters: for scale only)\n", awkBytes);
    std::printf("ratio check/gawk: %.2f (below 1 is faster than gawk)\n", check / awk);
    return 0;
}
