/*
 * Checks a shared memory budget that threads draw on with take before they work and hand back with
 * give. The concurrent tests start one thread per need through runAll, which keeps its own atomic
 * counts between take and give, so the assertions rest on what really overlapped and not on the
 * budget's own figures. The other tests check how a need follows from a file's size, and that a
 * need of zero gets through even when the budget is used up.
 */
#include "MemoryBudget.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace quillon::cli {
namespace {

struct Tally {
    std::atomic<qint64> inUse{0};
    std::atomic<qint64> mostInUse{0};
    std::atomic<int> running{0};
    std::atomic<bool> bigRanWithOthers{false};
};

// Every thread holds its share a moment and records what was taken at once.
void runAll(MemoryBudget& budget, const std::vector<qint64>& needs, qint64 big, Tally& run)
{
    std::vector<std::thread> threads;
    for (const qint64 need : needs) {
        threads.emplace_back([&, need] {
            budget.take(need);
            // Counted after take and dropped before give, so the tally stays inside the granted
            // span and cannot report an overlap that the budget did not allow.
            const int together = ++run.running;
            const qint64 now = run.inUse += need;
            qint64 most = run.mostInUse.load();
            // A failed exchange reloads most, so the loop ends once this value is stored or
            // another thread has recorded one at least as high.
            while (now > most && !run.mostInUse.compare_exchange_weak(most, now)) {}
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (need == big && (together > 1 || run.running.load() > 1)) run.bigRanWithOthers = true;
            run.inUse -= need;
            --run.running;
            budget.give(need);
        });
    }
    for (auto& t : threads) t.join();
}

TEST(MemoryBudget, FilesRunTogetherOnlyAsFarAsTheirNeedsFit)
{
    MemoryBudget budget(100);
    Tally run;
    // Two needs of 40 fit in 100 and a third would make 120, hence the limit of 80 below. No need
    // equals -1, which switches the check for a big one off.
    runAll(budget, std::vector<qint64>(8, 40), -1, run);
    EXPECT_LE(run.mostInUse.load(), 80);
    EXPECT_EQ(run.inUse.load(), 0);
}

TEST(MemoryBudget, AFileLargerThanTheBudgetRunsAloneAndNeverWaitsForever)
{
    MemoryBudget budget(100);
    Tally run;
    // 500 can never fit in 100, so it has to be let in alone. A thread left waiting would hang the
    // join in runAll.
    runAll(budget, {10, 500, 10, 10, 500, 10}, 500, run);
    EXPECT_FALSE(run.bigRanWithOthers.load());
    EXPECT_EQ(run.running.load(), 0);
}

TEST(MemoryBudget, TheSystemBudgetIsPositiveAndCapped)
{
    const qint64 b = MemoryBudget::ofSystem();
    EXPECT_GT(b, 0);
    EXPECT_LE(b, MemoryBudget::kCeiling);
    EXPECT_EQ(MemoryBudget::needOf(QStringLiteral("/nonexistent/76397250.C01")), 0);
}

TEST(MemoryBudget, SmallFilesCountNothingAndNeverWaitLargeOnesOneAndAHalfTimesTheirSize)
{
    QTemporaryDir dir;
    const struct {
        qint64 size;
        qint64 need;
    } cases[] = {{0, 0}, {4000, 0}, {MemoryBudget::kCountFrom - 1, 0}, {MemoryBudget::kCountFrom, MemoryBudget::kCountFrom * 3 / 2},
                 {qint64(40) << 20, qint64(60) << 20}};
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("%1.C01").arg(c.size));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(c.size)); // sparse: the size is all that counts
        f.close();
        EXPECT_EQ(MemoryBudget::needOf(path), c.need) << c.size;
    }
    EXPECT_EQ(MemoryBudget::needOf(dir.path()), 0) << "a folder";

    // With the whole budget taken, a file that counts nothing still starts at once.
    MemoryBudget budget(100);
    budget.take(100);
    std::atomic<bool> started{false};
    std::thread small([&] {
        budget.take(0);
        started = true;
        budget.give(0);
    });
    // Joined while the 100 is still taken: if take(0) waited, this would never return.
    small.join();
    EXPECT_TRUE(started.load());
    budget.give(100);
}

} // namespace
} // namespace quillon::cli
