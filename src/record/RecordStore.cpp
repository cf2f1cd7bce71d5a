#include "record/RecordStore.h"

#include "platform/Error.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

// QUILLON_MAPPED_STORE is set by the build where the system has MADV_POPULATE_WRITE;
// everywhere else (and with -DQUILLON_MAPPED_STORE=OFF) chunks come from malloc.
#ifndef QUILLON_MAPPED_STORE
#define QUILLON_MAPPED_STORE 0
#endif
#if QUILLON_MAPPED_STORE
#include <sys/mman.h>
#endif

namespace quillon {

namespace {
constexpr qsizetype kMinChunk = qsizetype(1) << 16;
constexpr qsizetype kMaxChunk = qsizetype(1) << 25;

#if QUILLON_MAPPED_STORE
constexpr qsizetype kMapped = qsizetype(1) << 20;
constexpr qsizetype kPopulateStep = qsizetype(1) << 20;
#endif

#if QUILLON_MAPPED_STORE
bool mapped(qsizetype capacity)
{
    return capacity >= kMapped;
}
#endif

// Large chunks are mapped and their pages filled in a megabyte at a time as the chunk
// fills (one call instead of a page fault per 4 KiB while a big file is loaded).
char* allocateChunk(qsizetype capacity)
{
#if QUILLON_MAPPED_STORE
    if (mapped(capacity)) {
        void* p = mmap(nullptr, size_t(capacity), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        return static_cast<char*>(p);
    }
#endif
    void* p = std::malloc(size_t(capacity));
    if (!p) throw std::bad_alloc();
    return static_cast<char*>(p);
}

void freeChunk(char* data, [[maybe_unused]] qsizetype capacity)
{
#if QUILLON_MAPPED_STORE
    if (mapped(capacity)) {
        munmap(data, size_t(capacity));
        return;
    }
#endif
    std::free(data);
}

// Makes sure [0, needed) of a chunk is filled in; `populated` tracks how far it is.
void populate(char* data, qsizetype capacity, qsizetype& populated, qsizetype needed)
{
    if (needed <= populated) return;
#if QUILLON_MAPPED_STORE
    if (mapped(capacity)) {
        const qsizetype to = std::min(capacity, std::max(needed, populated + kPopulateStep));
        // Without the advice (older systems) the pages come with faults as usual.
        madvise(data + populated, size_t(to - populated), MADV_POPULATE_WRITE);
        populated = to;
        return;
    }
#endif
    Q_UNUSED(data);
    populated = capacity;
}
} // namespace

char* RecordStore::copyIn(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    if (m_chunks.empty() || m_chunks.back().capacity - m_chunks.back().used < size) {
        // Chunks grow with the store, so a small record type stays small.
        qsizetype capacity = std::clamp(m_allocated, kMinChunk, kMaxChunk);
        if (capacity < size) capacity = size;
        m_chunks.push_back({allocateChunk(capacity), capacity, 0, 0});
        m_allocated += capacity;
    }
    Chunk& c = m_chunks.back();
    populate(c.data, c.capacity, c.populated, c.used + size);
    char* out = c.data + c.used;
    if (size) std::memcpy(out, bytes.data(), size_t(size));
    c.used += size;
    return out;
}

void RecordStore::lend(const QByteArray& bytes, QByteArrayView valid)
{
    if (bytes.isEmpty()) return;
    if (bytes.constData() != m_lent.constData()) m_held.push_back(bytes);
    m_lent = bytes;
    m_valid = within(valid, m_lent) ? valid : QByteArrayView();
}

void RecordStore::lendAsTo(const RecordStore& other)
{
    for (const QByteArray& held : other.m_held)
        if (std::none_of(m_held.begin(), m_held.end(), [&](const QByteArray& b) { return b.constData() == held.constData(); }))
            m_held.push_back(held);
    if (!other.m_lent.isEmpty()) {
        m_lent = other.m_lent;
        m_valid = other.m_valid;
    }
}

void RecordStore::addBlock()
{
    if (m_count == std::numeric_limits<int>::max() || m_blockCount == kMaxBlocks) throw Error(QStringLiteral("too many records"));
    const qsizetype n = blockEntries(size_t(m_blockCount));
    auto* entries = reinterpret_cast<quint64*>(allocateChunk(qsizetype(sizeof(quint64)) * n));
    void* groups = std::malloc(sizeof(Group) * size_t(n >> kGroupShift));
    if (!groups) {
        freeChunk(reinterpret_cast<char*>(entries), qsizetype(sizeof(quint64)) * n);
        throw std::bad_alloc();
    }
    m_blocks[size_t(m_blockCount++)] = {entries, static_cast<Group*>(groups)};
    m_blockPopulated = 0;
}

void RecordStore::keepWide(quint64& entry, const Record& record)
{
    const std::lock_guard<std::mutex> lock(m_wideLock);
    entry = quint64(m_wide.size()) | (quint64(kWide) << kSizeShift);
    m_wide.push_back(record);
}

void RecordStore::writeEntry(int index, const char* data, qsizetype size, int lineNo, unsigned flags)
{
    const quint32 j = quint32(index) + kFirstBlock;
    const int b = blockOf(j);
    const quint32 slot = j - (quint32(kFirstBlock) << b);
    const Block& block = m_blocks[size_t(b)];
    const Group& g = block.groups[slot >> kGroupShift];
    const quint64 offset = quint64(quintptr(data) - quintptr(g.data)); // huge when before it
    const quint64 lines = quint64(qint64(lineNo) - qint64(g.lineNo));  // huge when before it
    if (offset > kOffsetMask || lines > kLineMask || size >= qsizetype(kWide)) {
        keepWide(block.entries[slot], {data, size, lineNo, flags & 3u});
        return;
    }
    block.entries[slot] = offset | (lines << kLineShift) | (quint64(flags & 3u) << kFlagsShift) | (quint64(size) << kSizeShift);
}

void RecordStore::place(const char* data, qsizetype size, int lineNo, unsigned flags)
{
    const quint32 j = quint32(m_count) + kFirstBlock;
    const int b = blockOf(j);
    const quint32 slot = j - (quint32(kFirstBlock) << b);
    const Block& block = m_blocks[size_t(b)];
    populate(reinterpret_cast<char*>(block.entries), qsizetype(sizeof(quint64)) * blockEntries(size_t(b)), m_blockPopulated,
             qsizetype(sizeof(quint64)) * (slot + 1));
    // The first record of a group places it.
    if ((slot & ((1u << kGroupShift) - 1)) == 0) block.groups[slot >> kGroupShift] = {data, lineNo};
    writeEntry(m_count, data, size, lineNo, flags);
    ++m_count;
}

void RecordStore::append(QByteArrayView bytes, int lineNo, unsigned flags)
{
    const qsizetype size = bytes.size();
    if (size > kMaxSize) throw Error(QStringLiteral("record too long"));
    if (blockOf(quint32(m_count) + kFirstBlock) == m_blockCount) addBlock();
    place(size > 0 && lent(bytes) ? bytes.data() : copyIn(bytes), size, lineNo, flags);
}

RecordStore::Reservation RecordStore::reserve(RecordStore& other, int lineNoOffset, int beforeLineNo)
{
    lendAsTo(other);
    // What the other copied stays where it is, in chunks of this store now.
    for (Chunk& c : other.m_chunks) {
        m_chunks.push_back(c);
        m_allocated += c.capacity;
    }
    other.m_chunks.clear();
    other.m_allocated = 0;

    // Stored in line order: mostly all of them are taken.
    int n = other.m_count;
    if (n > 0 && other.at(n - 1).lineNo >= beforeLineNo) {
        n = 0;
        while (n < other.m_count && other.at(n).lineNo < beforeLineNo) ++n;
    }
    if (n > std::numeric_limits<int>::max() - m_count) throw Error(QStringLiteral("too many records"));
    const Reservation taken{&other, m_count, n, lineNoOffset};
    if (n == 0) return taken;
    const int end = m_count + n;
    while (blockOf(quint32(end - 1) + kFirstBlock) >= m_blockCount) addBlock();
    // The groups that start among them are placed here, so that fill() only writes entries.
    constexpr int kGroup = 1 << kGroupShift;
    for (int i = (m_count + kGroup - 1) & ~(kGroup - 1); i < end; i += kGroup) {
        const Record r = other.at(i - m_count);
        const quint32 j = quint32(i) + kFirstBlock;
        const int b = blockOf(j);
        m_blocks[size_t(b)].groups[(j - (quint32(kFirstBlock) << b)) >> kGroupShift] = {r.data, r.lineNo + lineNoOffset};
    }
    m_count = end;
    return taken;
}

void RecordStore::fill(const Reservation& taken)
{
    for (int k = 0; k < taken.count; ++k) {
        const Record r = taken.from->at(k);
        writeEntry(taken.first + k, r.data, r.size, r.lineNo + taken.lineNoOffset, r.flags);
    }
}

void RecordStore::popLast()
{
    if (m_count == 0) return;
    --m_count;
    const quint32 j = quint32(m_count) + kFirstBlock;
    const int b = blockOf(j);
    const quint64 e = m_blocks[size_t(b)].entries[j - (quint32(kFirstBlock) << b)];
    // A record kept on the side last is dropped with it.
    if (quint32(e >> kSizeShift) == kWide && (e & kWideIndexMask) + 1 == m_wide.size()) m_wide.pop_back();
}

void RecordStore::clear()
{
    for (int b = 0; b < m_blockCount; ++b) {
        freeChunk(reinterpret_cast<char*>(m_blocks[size_t(b)].entries), qsizetype(sizeof(quint64)) * blockEntries(size_t(b)));
        std::free(m_blocks[size_t(b)].groups);
        m_blocks[size_t(b)] = {};
    }
    m_blockCount = 0;
    m_blockPopulated = 0;
    m_wide.clear();
    m_count = 0;
    for (Chunk& c : m_chunks) freeChunk(c.data, c.capacity);
    m_chunks.clear();
    m_allocated = 0;
    m_lent.clear();
    m_valid = QByteArrayView();
    m_held.clear();
}

} // namespace quillon
