#pragma once
// Shared pieces of the benchmarks: the `wc -l` baseline and the process's peak memory.
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>

namespace quillon::bench {

struct Timing {
    double wall = 1e9;
    double cpu = 1e9;
};

// CPU seconds of the finished children of this process.
inline double childCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU seconds of this process so far.
inline double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Best of three runs of `wc -l` on the file (the first also warms the page cache).
inline Timing wcLines(const QString& path)
{
    Timing best;
    for (int run = 0; run < 3; ++run) {
        const double cpuBefore = childCpuSeconds();
        QElapsedTimer t;
        t.start();
        QProcess wc;
        wc.start(QStringLiteral("wc"), {QStringLiteral("-l"), path});
        wc.waitForFinished(-1);
        best.wall = std::min(best.wall, t.nsecsElapsed() / 1e9);
        best.cpu = std::min(best.cpu, childCpuSeconds() - cpuBefore);
    }
    return best;
}

// Peak resident memory of this process in KiB.
inline long peakKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace quillon::bench
