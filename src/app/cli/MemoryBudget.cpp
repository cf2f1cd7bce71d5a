#include "MemoryBudget.h"

#include "platform/AvailableMemory.h"
#include "platform/FileFacts.h"

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quillon::cli {

namespace {

void handBackFreed(qint64 need)
{
#if defined(__GLIBC__)
    // Each worker thread has a heap of its own that keeps what a large file freed: handed
    // back, or 15 workers would each go on holding one large file's peak.
    if (need >= MemoryBudget::kTrimFrom) malloc_trim(0);
#else
    Q_UNUSED(need);
#endif
}

} // namespace

MemoryBudget::MemoryBudget(qint64 bytes) : m_total(std::max<qint64>(bytes, 1)) {}

void MemoryBudget::take(qint64 need)
{
    if (need <= 0) return; // a small file: nothing to wait for, nobody to tell
    QMutexLocker lock(&m_lock);
    // A need beyond the whole budget counts as the whole budget: it waits for an idle batch.
    need = std::min(need, m_total);
    while (m_taken + need > m_total) m_given.wait(&m_lock);
    m_taken += need;
}

void MemoryBudget::give(qint64 need)
{
    if (need <= 0) return;
    handBackFreed(need);
    QMutexLocker lock(&m_lock);
    m_taken -= std::min(need, m_total);
    m_given.wakeAll();
}

qint64 MemoryBudget::ofSystem()
{
    const qint64 available = availableMemory();
    return available > 0 ? std::min(available / 2, kCeiling) : kCeiling;
}

qint64 MemoryBudget::needOf(const QString& file)
{
    // The measured peak is about 1.5 times the file. A small file costs about nothing and is
    // not counted: the files of a batch of small filings then start without a lock between them.
    return needOfSize(std::max<qint64>(factsOf(file).size, 0));
}

qint64 MemoryBudget::needOfSize(qint64 size)
{
    return size < kCountFrom ? 0 : size + size / 2;
}

} // namespace quillon::cli
