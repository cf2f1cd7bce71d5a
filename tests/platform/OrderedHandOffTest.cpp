// Work finished in any order is delivered in index order, each index once, never on two
// threads at once, and a stop delivers nothing more.
#include "platform/OrderedHandOff.h"

#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <random>
#include <thread>
#include <vector>

using namespace quillon;

// The counts take in the empty case, a single index, a handful and a long run. The vector is
// filled without a lock, which is sound only because deliveries follow one another and never
// overlap.
TEST(OrderedHandOff, DeliversInOrderOnceAndOneAtATime)
{
    for (const qsizetype count : {qsizetype(0), qsizetype(1), qsizetype(7), qsizetype(5000)}) {
        std::vector<qsizetype> order;
        std::atomic<int> inside{0};
        std::atomic<bool> overlapped{false};
        std::vector<std::atomic<int>> after(static_cast<size_t>(count));
        orderedParallelFor(
            count,
            [&](qsizetype i) {
                // Uneven work, so that later indexes often finish first.
                volatile unsigned spin = unsigned((i * 7919) % 4096);
                while (spin) spin = spin - 1;
            },
            [&](qsizetype i) {
                // A delivery that finds the counter above 0 has met another one still inside. The
                // flag is checked after the run, on the calling thread.
                if (inside.fetch_add(1) != 0) overlapped = true;
                order.push_back(i);
                inside.fetch_sub(1);
            },
            [&](qsizetype first, qsizetype last) {
                // The range is half open, so first equal to last means nothing. Counting each
                // index shows that the ranges cover 0 to count - 1 without gap or overlap.
                for (qsizetype k = first; k < last; ++k) after[size_t(k)].fetch_add(1);
            });
        ASSERT_EQ(qsizetype(order.size()), count);
        for (qsizetype i = 0; i < count; ++i) ASSERT_EQ(order[size_t(i)], i);
        for (auto& a : after) ASSERT_EQ(a.load(), 1);
        EXPECT_FALSE(overlapped);
    }
}

TEST(OrderedHandOff, ThreadsOfTheirOwnFinishingInReverse)
{
    // A batch's own workers hand in their files; the last finishing first delivers nothing.
    constexpr qsizetype kCount = 64;
    std::vector<qsizetype> order;
    OrderedHandOff handOff(kCount, [&](qsizetype i) { order.push_back(i); });
    for (qsizetype i = kCount - 1; i > 0; --i) {
        // While index 0 is missing, indexes 63 down to 1 can only wait, so each call returns an
        // empty range.
        const auto [first, last] = handOff.finish(i);
        EXPECT_EQ(first, last);
    }
    EXPECT_EQ(handOff.delivered(), 0);
    // Index 0 closes the gap: this one call delivers all 64 on the calling thread and returns the
    // range 0 to 64.
    const auto [first, last] = handOff.finish(0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, kCount);
    ASSERT_EQ(qsizetype(order.size()), kCount);
    for (qsizetype i = 0; i < kCount; ++i) EXPECT_EQ(order[size_t(i)], i);

    std::vector<std::thread> threads;
    std::vector<qsizetype> shuffled(200);
    for (qsizetype i = 0; i < 200; ++i) shuffled[size_t(i)] = i;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    std::vector<qsizetype> again;
    OrderedHandOff many(200, [&](qsizetype i) { again.push_back(i); });
    std::atomic<size_t> next{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            // Each thread takes the next place in the shuffled list from the shared counter, so an
            // index is handed in once. A thread ends when it draws 200 or more.
            for (size_t k; (k = next.fetch_add(1)) < shuffled.size();) many.finish(shuffled[k]);
        });
    for (auto& t : threads) t.join();
    ASSERT_EQ(again.size(), 200u);
    for (qsizetype i = 0; i < 200; ++i) EXPECT_EQ(again[size_t(i)], i);
}

// Indexes 2 and 1 wait; finish(0) then delivers 0 and 1 and throws at 2. The failed index does not
// count as delivered, which leaves 2, and the later finish(3) delivers nothing.
TEST(OrderedHandOff, StopAndAFailingDeliveryDeliverNothingMore)
{
    std::vector<qsizetype> order;
    OrderedHandOff handOff(4, [&](qsizetype i) {
        if (i == 2) throw 2;
        order.push_back(i);
    });
    handOff.finish(2);
    handOff.finish(1);
    EXPECT_THROW(handOff.finish(0), int) << "the failure reaches the thread that delivered";
    handOff.finish(3);
    EXPECT_EQ(order, (std::vector<qsizetype>{0, 1}));
    EXPECT_EQ(handOff.delivered(), 2);

    // Adds 10 to tell its entries from the first part's in the same vector. Index 0 gives 10;
    // after the stop, index 1 would have given 11, so 10 must still be last.
    OrderedHandOff stopped(3, [&](qsizetype i) { order.push_back(i + 10); });
    stopped.finish(0);
    stopped.stop();
    const auto [first, last] = stopped.finish(1);
    EXPECT_EQ(first, last);
    EXPECT_EQ(order.back(), 10);
}
