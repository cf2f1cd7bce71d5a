#include "record/RecordStore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace quillon {

namespace {
constexpr qsizetype kMinChunk = qsizetype(1) << 16;
constexpr qsizetype kMaxChunk = qsizetype(1) << 25;

char* AllocateChunk(qsizetype capacity)
{
    void* p = std::malloc(size_t(capacity));
    if (!p) throw std::bad_alloc();
    return static_cast<char*>(p);
}
} // namespace

char* RecordStore::reserve(qsizetype maxBytes)
{
    if (maxBytes < 1) maxBytes = 1;
    if (maxBytes >= std::numeric_limits<qint32>::max()) throw std::length_error("record too long");
    if (m_chunks.empty() || m_chunks.back().capacity - m_chunks.back().used < maxBytes) {
        // Chunks grow with the store, so a small record type stays small.
        qsizetype capacity = std::clamp(m_allocated, kMinChunk, kMaxChunk);
        if (capacity < maxBytes) capacity = maxBytes;
        m_chunks.push_back({AllocateChunk(capacity), capacity, 0});
        m_allocated += capacity;
    }
    Chunk& c = m_chunks.back();
    m_reserved = c.data + c.used;
    return m_reserved;
}

void RecordStore::commit(qsizetype used, int lineNo)
{
    m_entries.push_back({m_reserved, qint32(used), lineNo});
    m_chunks.back().used += used;
    m_reserved = nullptr;
}

void RecordStore::append(QByteArrayView bytes, int lineNo)
{
    char* out = reserve(bytes.size());
    if (!bytes.isEmpty()) std::memcpy(out, bytes.data(), size_t(bytes.size()));
    commit(bytes.size(), lineNo);
}

void RecordStore::clear()
{
    m_entries.clear();
    m_entries.shrink_to_fit();
    for (Chunk& c : m_chunks) std::free(c.data);
    m_chunks.clear();
    m_allocated = 0;
    m_reserved = nullptr;
}

} // namespace quillon
