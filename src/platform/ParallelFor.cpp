#include "platform/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quillon {

namespace {

int defaultHelpers()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 1 ? int(cores) - 1 : 0;
}

// The helper threads the process runs at most.
int helperLimit()
{
    static const int limit = defaultHelpers();
    return limit;
}

// One call's indexes, shared with the helpers that take part in it.
struct Job {
    qsizetype count = 0;
    const std::function<void(qsizetype)>* body = nullptr;
    std::atomic<qsizetype> next{0};
    std::atomic<int> active{0}; // helpers inside the loop below
    std::mutex lock;
    std::condition_variable idle;

    // Runs indexes until none is left. A helper counts itself in before it takes one, so
    // that the caller, once every index is taken, only has to wait for the count to drop.
    void help()
    {
        active.fetch_add(1);
        for (qsizetype i; (i = next.fetch_add(1)) < count;) (*body)(i);
        if (active.fetch_sub(1) == 1) {
            std::lock_guard<std::mutex> hold(lock);
            idle.notify_all();
        }
    }
};

// The process's helper threads, made as calls first need them and kept to its end: making
// a thread costs about half a millisecond here, and a large filing's run makes a dozen
// calls. Each call hands in one entry per helper it could use; an entry whose call has run
// out of indexes is dropped by the helper that takes it.
class HelperPool {
public:
    static HelperPool& instance()
    {
        static HelperPool* pool = new HelperPool; // never destroyed: its threads outlive main
        return *pool;
    }

    void offer(const std::shared_ptr<Job>& job, int helpers)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // No more entries than helpers that could take them soon: while every core is busy
        // (a service's workers, each verifying on all cores) entries would pile up faster
        // than the helpers drop them, each holding its call's job. The caller then works
        // alone, as when no helper is spare.
        helpers = std::min(helpers, m_idle + (helperLimit() - m_threads) - int(m_entries.size()));
        if (helpers <= 0) return;
        for (int h = 0; h < helpers; ++h) m_entries.push_back(job);
        // Threads are made up to the limit, for the entries that no idle one will take.
        const int wanted = std::min(helperLimit(), m_threads + std::max(0, int(m_entries.size()) - m_idle));
        for (; m_threads < wanted; ++m_threads) {
            try {
                std::thread([this] { run(); }).detach();
            } catch (...) {
                break; // no thread to be had: the caller and the threads there are do the work
            }
        }
        m_wake.notify_all();
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> hold(m_lock);
        for (;;) {
            ++m_idle;
            m_wake.wait(hold, [this] { return !m_entries.empty(); });
            --m_idle;
            const std::shared_ptr<Job> job = std::move(m_entries.front());
            m_entries.pop_front();
            hold.unlock();
            if (job->next.load() < job->count) job->help();
            hold.lock();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<Job>> m_entries;
    int m_threads = 0;
    int m_idle = 0;
};

} // namespace

void parallelFor(qsizetype count, const std::function<void(qsizetype)>& body, ParallelOptions options)
{
    if (count <= 0) return;
    const int limit = options.helperLimit < 0 ? helperLimit() : std::min(options.helperLimit, helperLimit());
    const int helpers = int(std::min<qsizetype>(count - 1, limit));
    if (helpers <= 0) {
        for (qsizetype i = 0; i < count; ++i) body(i);
        return;
    }
    const auto job = std::make_shared<Job>();
    job->count = count;
    job->body = &body;
    HelperPool::instance().offer(job, helpers);
    // The calling thread works too; when every index is taken it waits for the helpers
    // still running one.
    for (qsizetype i; (i = job->next.fetch_add(1)) < count;) body(i);
    std::unique_lock<std::mutex> hold(job->lock);
    job->idle.wait(hold, [&] { return job->active.load() == 0; });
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
