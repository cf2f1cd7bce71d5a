#include "record/RecordStore.h"

#include <cstring>

namespace quillon {

namespace {
constexpr qsizetype kChunkSize = qsizetype(1) << 20;
}

char* RecordStore::reserve(qsizetype maxBytes)
{
    if (maxBytes < 1) maxBytes = 1;
    if (m_chunks.empty() || m_chunks.back().capacity - m_chunks.back().used < maxBytes) {
        Chunk chunk;
        chunk.capacity = maxBytes > kChunkSize / 4 ? maxBytes : kChunkSize;
        chunk.data = std::make_unique_for_overwrite<char[]>(size_t(chunk.capacity));
        m_chunks.push_back(std::move(chunk));
    }
    Chunk& c = m_chunks.back();
    m_reserved = c.data.get() + c.used;
    return m_reserved;
}

void RecordStore::commit(qsizetype used, int lineNo)
{
    m_entries.push_back({m_reserved, used, lineNo});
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
    m_chunks.clear();
    m_reserved = nullptr;
}

} // namespace quillon
