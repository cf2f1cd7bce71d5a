#pragma once
// The stored records of a record type: one byte string per record, kept in large
// fixed chunks so that storing N records costs N small copies and no per-record heap
// allocation, and so that views into a stored record stay valid until clear().
#include <QByteArrayView>

#include <memory>
#include <vector>

namespace quillon {

class RecordStore {
public:
    int count() const { return int(m_entries.size()); }
    QByteArrayView at(int index) const { return {m_entries[index].data, m_entries[index].size}; }
    int lineNo(int index) const { return m_entries[index].lineNo; }

    // Room for a record of at most `maxBytes`; commit() then appends the first `used` bytes.
    char* reserve(qsizetype maxBytes);
    void commit(qsizetype used, int lineNo);
    void append(QByteArrayView bytes, int lineNo);
    void popLast() { m_entries.pop_back(); }
    void clear();

private:
    struct Entry {
        const char* data;
        qsizetype size;
        int lineNo;
    };
    struct Chunk {
        std::unique_ptr<char[]> data;
        qsizetype capacity = 0;
        qsizetype used = 0;
    };
    std::vector<Chunk> m_chunks;
    std::vector<Entry> m_entries;
    char* m_reserved = nullptr;
};

} // namespace quillon
