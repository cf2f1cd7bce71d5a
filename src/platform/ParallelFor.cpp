#include "platform/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace quillon {

namespace {

int defaultHelpers()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 1 ? int(cores) - 1 : 0;
}

std::atomic<int>& helperLimit()
{
    static std::atomic<int> limit{defaultHelpers()};
    return limit;
}

// Helper threads running now, over every call of the process.
std::atomic<int> g_helpersBusy{0};

// Takes up to `wanted` helpers from what the process has spare.
int reserveHelpers(int wanted)
{
    const int limit = helperLimit().load();
    int busy = g_helpersBusy.load();
    for (;;) {
        const int take = std::min(wanted, limit - busy);
        if (take <= 0) return 0;
        if (g_helpersBusy.compare_exchange_weak(busy, busy + take)) return take;
    }
}

} // namespace

void setParallelHelperLimit(int helpers)
{
    helperLimit().store(helpers < 0 ? defaultHelpers() : helpers);
}

void parallelFor(qsizetype count, const std::function<void(qsizetype)>& body)
{
    if (count <= 0) return;
    std::atomic<qsizetype> next{0};
    auto work = [&] {
        for (qsizetype i; (i = next.fetch_add(1)) < count;) body(i);
    };
    std::vector<std::thread> threads;
    int reserved = 0; // helpers taken from the process's spare ones, running or about to
    // Takes what helpers are spare now for the work still left, and starts them.
    auto recruit = [&] {
        const qsizetype left = count - std::min(count, next.load());
        if (left < 2) return;
        const int want = int(std::min<qsizetype>(left - 1, 1024 - qsizetype(reserved)));
        const int got = want > 0 ? reserveHelpers(want) : 0;
        for (int h = 0; h < got; ++h) {
            try {
                threads.emplace_back(work);
                ++reserved;
            } catch (...) {
                // No thread to be had: the ones started and this one do the work.
                g_helpersBusy.fetch_sub(got - h);
                break;
            }
        }
    };
    recruit();
    // The calling thread works too, and takes on helpers that other calls let go meanwhile.
    for (qsizetype i; (i = next.fetch_add(1)) < count;) {
        body(i);
        recruit();
    }
    for (std::thread& t : threads) t.join();
    g_helpersBusy.fetch_sub(reserved);
}

void copyOnCores(void* to, const void* from, qsizetype size)
{
    constexpr qsizetype kSlice = qsizetype(1) << 20;
    if (size <= 2 * kSlice) {
        if (size > 0) std::memcpy(to, from, size_t(size));
        return;
    }
    parallelFor((size + kSlice - 1) / kSlice, [&](qsizetype i) {
        const qsizetype at = i * kSlice;
        std::memcpy(static_cast<char*>(to) + at, static_cast<const char*>(from) + at, size_t(std::min(kSlice, size - at)));
    });
}

} // namespace quillon
