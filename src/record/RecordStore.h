#pragma once
// The stored records of a record type: one byte string per record, kept in large chunks
// that never move, so storing N records costs N small copies and no per-record heap
// allocation, and views into a stored record stay valid until clear(). A record that lies
// within bytes lent to the store is not copied at all: the store keeps those bytes alive.
// Each record costs an entry of 8 bytes beside its bytes (lines of a large file are most
// of what a load holds besides the file itself).
#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <bit>
#include <deque>
#include <mutex>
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
        const quint32 j = quint32(index) + kFirstBlock;
        const int b = blockOf(j);
        return recordAt(m_blocks[size_t(b)], j - (quint32(kFirstBlock) << b));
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
    // The records of another store taken over in two steps, so that the entries of several
    // stores can be written at once: reserve() (one store at a time, in line order) counts
    // the records of `other` up to the first one of line `beforeLineNo` or later, makes room
    // for them, and takes over every buffer they point into, so none is copied; fill() (on
    // any thread, once per reservation, while `other` lives) then writes their entries, their
    // line numbers moved on by `lineNoOffset`. Nothing may read the store in between.
    struct Reservation {
        const RecordStore* from = nullptr;
        int first = 0; // where the first of them goes
        int count = 0;
        int lineNoOffset = 0;
    };
    Reservation reserve(RecordStore& other, int lineNoOffset, int beforeLineNo);
    void fill(const Reservation& taken);
    // Whether `bytes` lie within the part of the lent bytes known to be valid UTF-8.
    bool lentValidUtf8(QByteArrayView bytes) const { return within(bytes, m_valid); }
    void popLast();
    void clear();

private:
    static constexpr qsizetype kMaxSize = (qsizetype(1) << 30) - 1;
    // An entry is 8 bytes: where the record starts relative to its group's first record,
    // its size, its flags and how many lines after the group's first record it came from.
    // A record that does not fit (far away, long, out of line order) is kept whole on the
    // side, and its entry holds where.
    // Why groups: 8 bytes cannot hold a record's place in the lent bytes, its size, its flags
    // and its line too, so a plain entry (place + size + flags) needs the line from an index
    // beside it, 4 bytes more a record. Measured over 10M records of 86 bytes, the plain form
    // appends in 10-12 ns instead of 20-22 and reads in about 1 ns instead of 8, and takes
    // 12.0 bytes a record instead of 8.3: 36 MB more for a 10M-line filing, 4 % of its size,
    // where a clean filing's peak is at 1.19 times its size against an aim of 1.2. The
    // 15 ns or so a line the groups cost more is 2 % of a line's CPU time; the memory decides.
    static constexpr int kOffsetBits = 28, kLineBits = 18;
    static constexpr int kLineShift = kOffsetBits, kFlagsShift = kLineShift + kLineBits, kSizeShift = kFlagsShift + 2;
    static constexpr quint64 kOffsetMask = (quint64(1) << kOffsetBits) - 1;
    static constexpr quint64 kLineMask = (quint64(1) << kLineBits) - 1;
    static constexpr quint64 kWideIndexMask = (quint64(1) << kSizeShift) - 1;
    static constexpr quint32 kWide = 0xFFFF; // the size that marks a record kept on the side
    // Entries in groups of 64 that share where their first record lies and its line.
    static constexpr int kGroupShift = 6;
    struct Group {
        const char* data;
        int lineNo;
    };
    // Entries in blocks that double in size (kFirstBlock, 2 kFirstBlock, ...), so they
    // never move and a small store stays small.
    struct Block {
        quint64* entries;
        Group* groups;
    };
    struct Chunk {
        char* data = nullptr;
        qsizetype capacity = 0;
        qsizetype used = 0;
        qsizetype populated = 0; // pages filled in up to here
    };
    static constexpr int kFirstBlockShift = 8;
    static constexpr int kFirstBlock = 1 << kFirstBlockShift;
    static constexpr int kMaxBlocks = 32 - kFirstBlockShift; // enough for 2^31 records
    static int blockOf(quint32 j) { return int(std::bit_width(j)) - 1 - kFirstBlockShift; }
    static qsizetype blockEntries(size_t b) { return qsizetype(kFirstBlock) << b; }
    Record recordAt(const Block& block, quint32 slot) const
    {
        const quint64 e = block.entries[slot];
        const quint32 size = quint32(e >> kSizeShift);
        if (size == kWide) return m_wide[size_t(e & kWideIndexMask)];
        const Group& g = block.groups[slot >> kGroupShift];
        return {g.data + (e & kOffsetMask), qsizetype(size), g.lineNo + int((e >> kLineShift) & kLineMask),
                unsigned(e >> kFlagsShift) & 3u};
    }
    void addBlock(); // for the next record
    // Writes the entry of the next record, whose block exists.
    void place(const char* data, qsizetype size, int lineNo, unsigned flags);
    // Writes the entry of record `index`, whose block and group exist.
    void writeEntry(int index, const char* data, qsizetype size, int lineNo, unsigned flags);
    void keepWide(quint64& entry, const Record& record); // on the side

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
    // Fixed, so that filling entries never races with a block being added.
    std::array<Block, kMaxBlocks> m_blocks{};
    int m_blockCount = 0;
    std::deque<Record> m_wide;      // the records that fit no entry
    std::mutex m_wideLock;          // for fill() on several threads
    qsizetype m_blockPopulated = 0; // of the last block
    int m_count = 0;
    qsizetype m_allocated = 0;
};

} // namespace quillon
