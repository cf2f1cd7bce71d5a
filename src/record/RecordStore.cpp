#include "record/RecordStore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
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

void RecordStore::append(QByteArrayView bytes, int lineNo, unsigned flags)
{
    const qsizetype size = bytes.size();
    if (size > qsizetype(kSizeMask)) throw std::length_error("record too long");
    if (m_chunks.empty() || m_chunks.back().capacity - m_chunks.back().used < size) {
        // Chunks grow with the store, so a small record type stays small.
        qsizetype capacity = std::clamp(m_allocated, kMinChunk, kMaxChunk);
        if (capacity < size) capacity = size;
        m_chunks.push_back({AllocateChunk(capacity), capacity, 0});
        m_allocated += capacity;
    }
    Chunk& c = m_chunks.back();
    char* out = c.data + c.used;
    if (size) std::memcpy(out, bytes.data(), size_t(size));
    c.used += size;
    m_entries.push_back({out, quint32(size) | (quint32(flags) << kFlagShift), qint32(lineNo)});
}

void RecordStore::clear()
{
    m_entries.clear();
    m_entries.shrink_to_fit();
    for (Chunk& c : m_chunks) std::free(c.data);
    m_chunks.clear();
    m_allocated = 0;
}

} // namespace quillon
