// verify_load [lines ...]: the steps of the Verify command over generated filings (a header,
// five 01 cards, the rest 02 cards, about 3 % of them with rule errors) as the program takes
// them: the file read into memory once, its format check with the load of those bytes beside
// it, then the rules. Each size is measured in a child process of its own so that its peak
// memory is its own; `wc -l` on the same file in the same run is the baseline.
#include "formatdef/Definitions.h"
#include "formatdef/FormatCheck.h"
#include "verify/ErrorList.h"
#include "verify/FilingModule.h"
#include "verify/ScheduleRules.h"

#include "BenchUtil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <future>

using namespace quillon;

namespace {

// The parent writes this number into the filings and the child passes it to loadFiling, so both
// sides must use the same one.
const QByteArray kBan = "76397250";

QByteArray serial(int n)
{
    return QByteArray::number(n).rightJustified(7, '0');
}

bool writeFiling(const QString& path, int lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QByteArray buffer;
    buffer.reserve(1 << 20);
    buffer +=
        kBan
        + "|A000000|樂筆科技股份有限公司|A|03|1|1|財務部|王小明|李大同|02-23456789|臺北市中正區忠孝西路一段1號|02-23456780\r\n";
    for (int i = 2; i <= lines; ++i) {
        const QByteArray item = QByteArray::number((i % 5) + 1).rightJustified(2, '0');
        if (i <= 6) {
            buffer += kBan + '|' + serial(i) + "|1|" + item + "|低功耗感測晶片專利|經授字第11400012345號|113|1|114\r\n";
        } else {
            QByteArray r04 = item, r06 = "A123456789", r09 = "10000";
            if (i % 33 == 0) {
                switch ((i / 33) % 3) {
                case 0: r09 = "12J"; break;
                case 1: r06 = "A123456788"; break;
                default: r04 = "00"; break;
                }
            }
            buffer += kBan + '|' + serial(i) + "|2|" + r04 + "|陳美玲|" + r06 + "|0|12.5|" + r09
                      + "|125000|1|10000|0|1|00012345|||\r\n";
        }
        // A line is well under 512 bytes, so stopping this far short keeps the buffer within 1
        // MiB.
        if (buffer.size() > (1 << 20) - 512) {
            file.write(buffer);
            buffer.clear();
        }
    }
    file.write(buffer);
    return true;
}

// The child: one read, format check, load and rules run; prints "seconds peak-KiB errors
// outcome" (outcome -1 when the format check fails).
int runChild(const QString& path)
{
    FilingModule module;
    ScheduleRules rules;
    ErrorList errors;
    QElapsedTimer t;
    t.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 1;
    const QByteArray bytes = file.readAll();
    std::future<LoadOutcome> load =
        std::async(std::launch::async, [&] { return module.loadFiling(bytes, path, QString::fromLatin1(kBan)); });
    const int format = checkTextFormatBytes(bytes, path, embeddedDefinitions().get(), {});
    const LoadOutcome outcome = load.get();
    int count = -1;
    if (format == kFormatPassed && outcome == LoadOutcome::Loaded) count = module.applyRules(rules, errors);
    const double seconds = t.nsecsElapsed() / 1e9;
    std::printf("%.6f %ld %d %d\n", seconds, bench::peakKiB(), count, format == kFormatPassed ? int(outcome) : -1);
    return 0;
}

struct ChildResult {
    double seconds = 0;
    long peak = 0;
    int errors = 0;
    int outcome = 0;
};

// Starts three children and keeps the whole result of the fastest, so the time and the peak come
// from the same run. A new process each time is what keeps the peaks apart, as a process's peak
// never falls.
ChildResult measure(const QString& self, const QString& path)
{
    ChildResult best;
    best.seconds = 1e9;
    for (int run = 0; run < 3; ++run) {
        QProcess child;
        child.start(self, {QStringLiteral("--child"), path});
        child.waitForFinished(-1);
        ChildResult r;
        if (std::sscanf(child.readAllStandardOutput().constData(), "%lf %ld %d %d", &r.seconds, &r.peak, &r.errors, &r.outcome)
            != 4)
            return {};
        if (r.seconds < best.seconds) best = r;
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Checked before the arguments are read as sizes, because measure() starts this same program
    // with exactly these two arguments.
    if (args.size() == 3 && args[1] == QStringLiteral("--child")) return runChild(args[2]);

    QList<int> sizes;
    for (int i = 1; i < args.size(); ++i) sizes << args[i].toInt();
    if (sizes.isEmpty()) sizes = {100000, 1000000};

    QTemporaryDir dir;
    const QString self = QCoreApplication::applicationFilePath();

    // A child with an empty file: the memory every run starts with.
    const QString emptyPath = dir.filePath(QStringLiteral("empty.C01"));
    // With one line the loop in writeFiling does not run, so the file holds just the header.
    writeFiling(emptyPath, 1);
    const ChildResult base = measure(self, emptyPath);
    std::printf("baseline peak of a run over a one-line file: %.1f MiB\n\n", base.peak / 1024.0);
    std::printf("%9s %9s %9s %9s %7s %12s %9s %9s %7s\n", "lines", "MiB", "wc -l s", "verify s", "x wc", "lines/s", "peak MiB",
                "net MiB", "net/sz");
    for (int lines : sizes) {
        const QString path = dir.filePath(QStringLiteral("%1.C01").arg(lines));
        if (!writeFiling(path, lines)) return 1;
        const double size = QFileInfo(path).size();
        // wc goes first and leaves the file in the page cache for the children.
        const double wc = bench::wcLines(path).wall;
        const ChildResult r = measure(self, path);
        // Subtracting the one-line run leaves what the filing itself costs: 71680 - 20480 KiB is
        // 50 MiB net, or 2.00 in the last ratio for a 25 MiB file.
        const double net = (r.peak - base.peak) * 1024.0;
        std::printf("%9d %9.1f %9.4f %9.4f %7.1f %12.0f %9.1f %9.1f %7.2f   (%d errors)\n", lines, size / 1048576.0, wc,
                    r.seconds, r.seconds / wc, lines / r.seconds, r.peak / 1024.0, net / 1048576.0, net / size, r.errors);
        // Removed at once so that the filings do not pile up in the temporary folder while larger
        // sizes follow.
        QFile::remove(path);
    }
    return 0;
}
