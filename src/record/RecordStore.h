#pragma once
// The stored records of a record type: one byte string per record, kept in large chunks
// that never move, so storing N records costs N small copies and no per-record heap
// allocation, and views into a stored record stay valid until clear(). A record that lies
// within bytes lent to the store is not copied at all: the store keeps those bytes alive.
#include <QByteArray>
#include <QByteArrayView>

#include <bit>
#include <vector>

namespace quillon {

class RecordStore {
public:
    // How a record was stored (see RecordType).
    enum Flags : unsigned {
        kPlain = 0,         // the record's bytes as they are
        kDelimitedLine = 1, // the "|"-delimited line; values are padded when read
        kWithLineNo = 2,    // with kDelimitedLine: the layout held FromLineNo when stored
    };
    struct Record {
        const char* data = nullptr;
        qsizetype size = 0;
        int lineNo = 0;
        unsigned flags = kPlain;
        QByteArrayView bytes() const { return {data, size}; }
    };

    RecordStore() = default;
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;
    ~RecordStore() { clear(); }

    int count() const { return m_count; }
    Record at(int index) const
    {
        const Entry& e = entry(index);
        return {e.data, qsizetype(e.size & kSizeMask), e.lineNo, e.size >> kFlagShift};
    }

    // Throws Error for a record of 1 GiB or more, or past the 2^31st record.
    void append(QByteArrayView bytes, int lineNo, unsigned flags = kPlain);
    // Records appended from now on that lie within `bytes` point into them instead of being
    // copied; the store holds on to the bytes until clear(). `valid` is the part of them
    // known to be valid UTF-8 (empty when none is).
    void lend(const QByteArray& bytes, QByteArrayView valid);
    // Holds on to every buffer `other` was lent, and takes its last one as lent to this store
    // too, so that records taken over from `other` need no copy.
    void lendAsTo(const RecordStore& other);
    // Whether `bytes` lie within the part of the lent bytes known to be valid UTF-8.
    bool lentValidUtf8(QByteArrayView bytes) const { return within(bytes, m_valid); }
    void popLast() { --m_count; }
    void clear();

private:
    static constexpr int kFlagShift = 30;
    static constexpr quint32 kSizeMask = (quint32(1) << kFlagShift) - 1;
    struct Entry {
        const char* data;
        quint32 size; // the flags in the top two bits
        qint32 lineNo;
    };
    struct Chunk {
        char* data = nullptr;
        qsizetype capacity = 0;
        qsizetype used = 0;
        qsizetype populated = 0; // pages filled in up to here
    };
    // Entries in blocks that double in size (kFirstBlock, 2 kFirstBlock, ...), so they
    // never move and a small store stays small.
    static constexpr int kFirstBlockShift = 8;
    static constexpr int kFirstBlock = 1 << kFirstBlockShift;
    static int blockOf(quint32 j) { return int(std::bit_width(j)) - 1 - kFirstBlockShift; }
    const Entry& entry(int index) const
    {
        const quint32 j = quint32(index) + kFirstBlock;
        const int b = blockOf(j);
        return m_blocks[size_t(b)][j - (quint32(kFirstBlock) << b)];
    }

    char* copyIn(QByteArrayView bytes); // into the chunks
    static bool within(QByteArrayView bytes, QByteArrayView range)
    {
        const quintptr from = quintptr(range.data());
        const quintptr at = quintptr(bytes.data());
        return !range.isEmpty() && at >= from && at + quintptr(bytes.size()) <= from + quintptr(range.size());
    }
    bool lent(QByteArrayView bytes) const { return within(bytes, m_lent); }

    std::vector<Chunk> m_chunks;
    QByteArray m_lent;              // the bytes lent last
    QByteArrayView m_valid;         // the part of them known to be valid UTF-8
    std::vector<QByteArray> m_held; // every lent buffer a record may point into
    std::vector<Entry*> m_blocks;
    qsizetype m_blockPopulated = 0; // of the last block
    int m_count = 0;
    qsizetype m_allocated = 0;
};

} // namespace quillon
