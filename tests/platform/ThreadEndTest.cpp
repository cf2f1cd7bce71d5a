// Threads the program makes for a while (a batch's workers, the desktop's long work) use Qt
// inside and then end. What Qt keeps for such a thread must be cleaned up safely as it ends:
// in the Windows build a regular expression's per-thread stack was freed after the memory
// holding it, and threads ending together crashed the process.
#include <QObject>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(ThreadEnd, ThreadsThatMatchedRegularExpressionsEndCleanly)
{
    static const QRegularExpression line(QStringLiteral("^第(\\d+)行, 表號: ([^,]*)"));
    // Deep backtracking: more than the default stack of a compiled expression, so the
    // thread gets a stack of its own.
    static const QRegularExpression deep(QStringLiteral("(a|ab)*c"));
    const QString longSubject = QString(QStringLiteral("ab")).repeated(20000);

    std::atomic<int> matched{0};
    for (int wave = 0; wave < 32; ++wave) {
        std::vector<std::thread> threads;
        for (int t = 0; t < 16; ++t)
            threads.emplace_back([&, t] {
                QObject owner; // the thread's Qt data, as every worker has
                const QString text = QStringLiteral("第%1行, 表號: A_%2, 流水號: 1").arg(wave * 16 + t).arg(t);
                if (line.match(text).captured(1).toInt() == wave * 16 + t) ++matched;
                if (t % 4 == 0) (void)deep.match(longSubject);
                std::vector<QString> churn(256, text); // memory freed threads hand back gets reused
            });
        for (auto& t : threads) t.join();
    }
    EXPECT_EQ(matched.load(), 32 * 16);
}

} // namespace
