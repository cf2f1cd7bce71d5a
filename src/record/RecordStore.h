#pragma once
// The stored records of a record type: one byte string per record, kept in large chunks
// that never move, so storing N records costs N small copies and no per-record heap
// allocation, and views into a stored record stay valid until clear().
#include <QByteArrayView>

#include <vector>

namespace quillon {

class RecordStore {
public:
    RecordStore() = default;
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;
    ~RecordStore() { clear(); }

    int count() const { return int(m_entries.size()); }
    QByteArrayView at(int index) const { return {m_entries[size_t(index)].data, m_entries[size_t(index)].size}; }
    int lineNo(int index) const { return m_entries[size_t(index)].lineNo; }

    // Room for a record of at most `maxBytes`; commit() then appends the first `used` bytes.
    // Throws std::length_error for a record of 2 GiB or more.
    char* reserve(qsizetype maxBytes);
    void commit(qsizetype used, int lineNo);
    void append(QByteArrayView bytes, int lineNo);
    void popLast() { m_entries.pop_back(); }
    void clear();

private:
    struct Entry {
        const char* data;
        qint32 size;
        qint32 lineNo;
    };
    struct Chunk {
        char* data = nullptr;
        qsizetype capacity = 0;
        qsizetype used = 0;
    };
    std::vector<Chunk> m_chunks;
    std::vector<Entry> m_entries;
    qsizetype m_allocated = 0;
    char* m_reserved = nullptr;
};

} // namespace quillon
