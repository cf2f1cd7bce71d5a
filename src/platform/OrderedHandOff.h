#pragma once
// Hands on, in index order, work that threads finish in any order: a batch prints its files
// in input order, a load joins its parts in line order. Each thread calls finish(i) when its
// index i is done; the thread that finds nobody delivering delivers every index now due, one
// after the other, outside the lock, while the others go back to work. Delivery never runs
// on two threads at once, so what deliver touches needs no lock of its own.
#include <QtGlobal>

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace quillon {

class OrderedHandOff {
public:
    using Deliver = std::function<void(qsizetype)>;

    OrderedHandOff(qsizetype count, Deliver deliver);

    // Marks i done and delivers what is due, unless another thread is delivering (that one
    // takes i when its turn comes). Returns the indexes this call delivered, [first, last),
    // so that the caller can do the work that need not wait its turn (empty when none). An
    // exception from deliver leaves the hand-off stopped and reaches the caller.
    std::pair<qsizetype, qsizetype> finish(qsizetype i);

    // Delivers nothing more: every later finish() returns an empty range.
    void stop();

    // Indexes delivered so far.
    qsizetype delivered() const;

private:
    const Deliver m_deliver;
    mutable std::mutex m_lock;
    std::vector<char> m_done;
    qsizetype m_next = 0; // the first index not yet delivered
    bool m_delivering = false;
    bool m_stopped = false;
};

// parallelFor with an in-order hand-off: work(i) runs on the cores, deliver(i) in index
// order as soon as every index before i is delivered, and afterwards(first, last), when
// given, on the delivering thread for the indexes it just delivered, outside the turn. As
// with parallelFor, nothing may escape the three.
void orderedParallelFor(qsizetype count, const std::function<void(qsizetype)>& work,
                        const std::function<void(qsizetype)>& deliver,
                        const std::function<void(qsizetype, qsizetype)>& afterwards = {});

} // namespace quillon
