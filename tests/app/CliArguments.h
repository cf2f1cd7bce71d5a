#pragma once
// The arguments the tests give quillon-cli, as the platform lets them run.
#include <QStringList>

namespace quillon::test {

// Under Wine a verify that ran on more than one thread can fault as its threads end, its
// output already complete (in a thread's storage inside Qt Core, being mended): there the
// batches run on one thread until then. A --jobs a case is about (0, wrong) stays.
inline QStringList oneThreadUnderWine(QStringList args)
{
#ifdef _WIN32
    if (args.value(0) != QLatin1String("verify")) return args;
    const qsizetype jobs = args.indexOf(QStringLiteral("--jobs"));
    if (jobs < 0) {
        args.insert(1, QStringLiteral("--jobs"));
        args.insert(2, QStringLiteral("1"));
    } else if (args.value(jobs + 1).toInt() > 1) {
        args[jobs + 1] = QStringLiteral("1");
    }
#endif
    return args;
}

} // namespace quillon::test
