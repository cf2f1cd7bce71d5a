#include "platform/ParallelFor.h"

#include <algorithm>
#include <atomic>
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
    const int helpers = count > 1 ? reserveHelpers(int(std::min<qsizetype>(count - 1, 1024))) : 0;
    std::vector<std::thread> threads;
    threads.reserve(size_t(helpers));
    try {
        for (int h = 0; h < helpers; ++h) threads.emplace_back(work);
    } catch (...) {
        // No thread to be had: the ones started and this one do the work.
    }
    g_helpersBusy.fetch_sub(helpers - int(threads.size()));
    work();
    for (std::thread& t : threads) t.join();
    g_helpersBusy.fetch_sub(int(threads.size()));
}

} // namespace quillon
