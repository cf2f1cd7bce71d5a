// The process's helper threads: every index runs once, however many callers share them at
// once and however deeply calls nest, and a limit of none keeps the work on the caller.
#include "platform/ParallelFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace quillon;

TEST(ParallelFor, EveryIndexRunsOnceAcrossCallersAndNestedCalls)
{
    // Eight callers at once, each running calls inside calls, as a batch of large filings
    // does (a file's rules on the cores, inside a worker of the batch).
    constexpr int kCallers = 8, kOuter = 40, kInner = 300;
    std::vector<std::vector<std::atomic<int>>> runs(kCallers);
    for (auto& r : runs) r = std::vector<std::atomic<int>>(kOuter * kInner);
    std::vector<std::thread> callers;
    for (int c = 0; c < kCallers; ++c) {
        callers.emplace_back([&, c] {
            for (int round = 0; round < 3; ++round) {
                parallelFor(kOuter, [&](qsizetype o) {
                    parallelFor(kInner, [&](qsizetype i) { runs[c][size_t(o * kInner + i)].fetch_add(1); });
                });
            }
        });
    }
    for (auto& t : callers) t.join();
    for (int c = 0; c < kCallers; ++c)
        for (size_t i = 0; i < runs[c].size(); ++i) ASSERT_EQ(runs[c][i].load(), 3) << c << " " << i;
}

TEST(ParallelFor, ALimitOfNoHelpersRunsOnTheCaller)
{
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> elsewhere{0};
    parallelFor(1000,
                [&](qsizetype) {
                    if (std::this_thread::get_id() != caller) elsewhere.fetch_add(1);
                },
                {.helperLimit = 0});
    EXPECT_EQ(elsewhere.load(), 0);
    // And the next call has the helpers again.
    std::atomic<int> sum{0};
    parallelFor(1000, [&](qsizetype i) { sum.fetch_add(int(i)); });
    EXPECT_EQ(sum.load(), 999 * 1000 / 2);
}

TEST(ParallelFor, CopyOnCoresCopiesEveryByte)
{
    for (qsizetype size : {qsizetype(0), qsizetype(1), qsizetype(2 << 20), qsizetype((5 << 20) + 3)}) {
        std::vector<char> from(static_cast<size_t>(size)), to(static_cast<size_t>(size), 0);
        for (qsizetype i = 0; i < size; ++i) from[size_t(i)] = char(i * 7 + 1);
        copyOnCores(to.data(), from.data(), size);
        EXPECT_EQ(to, from) << size;
    }
}
