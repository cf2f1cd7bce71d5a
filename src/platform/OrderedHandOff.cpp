/*
 * Turns completions that arrive in any order into deliveries in index order. A finishing thread
 * marks its index under the mutex and either leaves it to the thread already delivering or takes
 * the turn itself, sending out runs of done indexes with the lock released. The parallel loop at
 * the end chains work, hand-off and optional follow-up for each index.
 */
#include "platform/OrderedHandOff.h"

#include "platform/ParallelFor.h"

namespace quillon {

OrderedHandOff::OrderedHandOff(qsizetype count, Deliver deliver)
    : m_deliver(std::move(deliver)), m_done(static_cast<size_t>(std::max<qsizetype>(count, 0)), 0)
{
}

std::pair<qsizetype, qsizetype> OrderedHandOff::finish(qsizetype i)
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_done[size_t(i)] = 1;
    if (m_delivering || m_stopped) return {i, i};
    m_delivering = true;
    const qsizetype first = m_next;
    const qsizetype count = qsizetype(m_done.size());
    // With three indexes, if 1 finishes first nothing is due and {0, 0} comes back; when 0
    // finishes, 0 and 1 go out and {0, 2} comes back.
    while (!m_stopped && m_next < count && m_done[size_t(m_next)]) {
        // Everything due now goes out in one stretch; what finishes meanwhile is looked at
        // again before this thread lets go of the turn.
        qsizetype to = m_next;
        while (to < count && m_done[size_t(to)]) ++to;
        const qsizetype from = m_next;
        lock.unlock();
        qsizetype k = from;
        try {
            for (; k < to; ++k) m_deliver(k);
        } catch (...) {
            lock.lock();
            // The index whose delivery threw does not count as delivered.
            m_next = k;
            m_stopped = true;
            m_delivering = false;
            throw;
        }
        lock.lock();
        m_next = to;
    }
    // Cleared under the same lock hold as the loop's last check, so an index marked meanwhile is
    // never left without a deliverer.
    m_delivering = false;
    return {first, m_next};
}

void OrderedHandOff::stop()
{
    const std::lock_guard<std::mutex> lock(m_lock);
    m_stopped = true;
}

qsizetype OrderedHandOff::delivered() const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_next;
}

void orderedParallelFor(qsizetype count, const std::function<void(qsizetype)>& work,
                        const std::function<void(qsizetype)>& deliver,
                        const std::function<void(qsizetype, qsizetype)>& afterwards)
{
    OrderedHandOff handOff(count, deliver);
    parallelFor(count, [&](qsizetype i) {
        work(i);
        const auto [first, last] = handOff.finish(i);
        if (afterwards && first < last) afterwards(first, last);
    });
}

} // namespace quillon
