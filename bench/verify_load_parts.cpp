// verify_load_parts FILE [runs]: LoadFiling of a filing already in memory (loaded in parts on
// the cores), best of `runs` (5), with its CPU time, beside `wc -l` on the same file in the
// same run. Make a file with bench/generate_filing.sh.
#include "verify/FilingModule.h"

#include "BenchUtil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>

using namespace quillon;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: verify_load_parts FILE [runs]\n");
        return 2;
    }
    const QString path = args[1];
    const int runs = args.size() > 2 ? std::max(1, args[2].toInt()) : 5;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 1;
    const QByteArray bytes = file.readAll();
    const QString ban = QStringLiteral("76397250");

    const bench::Timing wc = bench::wcLines(path);
    bench::Timing best;
    int lines = 0;
    for (int run = 0; run < runs; ++run) {
        FilingModule module;
        const double cpu = bench::cpuSeconds();
        QElapsedTimer t;
        t.start();
        const LoadOutcome outcome = module.loadFiling(bytes, path, ban);
        best.wall = std::min(best.wall, t.nsecsElapsed() / 1e9);
        best.cpu = std::min(best.cpu, bench::cpuSeconds() - cpu);
        if (outcome != LoadOutcome::Loaded) {
            std::fprintf(stderr, "the filing did not load (%d)\n", int(outcome));
            return 1;
        }
        lines = module.srPageAQ2().count();
    }
    std::printf("%d 02 cards, %.1f MiB\n", lines, bytes.size() / 1048576.0);
    std::printf("%-12s %9s %9s\n", "", "wall s", "cpu s");
    std::printf("%-12s %9.4f %9.4f\n", "wc -l", wc.wall, wc.cpu);
    std::printf("%-12s %9.4f %9.4f   (%.2f x wc wall)\n", "load", best.wall, best.cpu, best.wall / wc.wall);
    std::printf("peak %.1f MiB\n", bench::peakKiB() / 1024.0);
    return 0;
}
