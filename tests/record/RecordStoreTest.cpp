// The record store: records keep their bytes, line numbers and flags, and views into them
// stay valid while the store grows past the chunk sizes (small, mapped and largest). Records
// in lent bytes are read back in place, however far apart, long or out of line order.
#include "record/RecordStore.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace quillon;

namespace {

QByteArray recordOf(int i)
{
    // Lengths from 0 to 300 bytes, so chunks fill unevenly.
    return QByteArray(i % 301, char('a' + i % 26)) + QByteArray::number(i);
}

TEST(RecordStore, KeepsEveryRecordWhileGrowing)
{
    RecordStore store;
    std::vector<QByteArrayView> views;
    const int n = 300000; // about 45 MiB: past the mapped threshold and the largest chunk
    for (int i = 0; i < n; ++i) {
        store.append(recordOf(i), i + 1, (i % 3 == 0) ? RecordStore::kDelimitedLine : RecordStore::kPlain);
        if (i % 997 == 0) views.push_back(store.at(i).bytes());
    }
    ASSERT_EQ(store.count(), n);
    for (int i = 0; i < n; i += 37) {
        const RecordStore::Record r = store.at(i);
        ASSERT_EQ(r.bytes(), recordOf(i)) << i;
        ASSERT_EQ(r.lineNo, i + 1);
        ASSERT_EQ(bool(r.flags & RecordStore::kDelimitedLine), i % 3 == 0);
    }
    for (size_t k = 0; k < views.size(); ++k) EXPECT_EQ(views[k], recordOf(int(k) * 997));
    store.popLast();
    EXPECT_EQ(store.count(), n - 1);
    store.clear();
    EXPECT_EQ(store.count(), 0);
    store.append("again", 7);
    EXPECT_EQ(store.at(0).bytes(), "again");
}

TEST(RecordStore, OneRecordLargerThanAnyChunk)
{
    RecordStore store;
    const QByteArray big(40 << 20, 'x');
    store.append("small", 1);
    store.append(big, 2);
    store.append("after", 3);
    EXPECT_EQ(store.at(1).bytes(), big);
    EXPECT_EQ(store.at(2).bytes(), "after");
}

// A record where it lies in the lent bytes (or, with `at` < 0, bytes of its own).
struct Placed {
    qsizetype at;
    qsizetype size;
    int lineNo;
    unsigned flags = RecordStore::kPlain;
};

struct EdgeCase {
    const char* name;
    std::vector<Placed> records;
};

constexpr qsizetype kFar = qsizetype(1) << 28;
constexpr int kLines = 1 << 18;
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// Each case is stored after one record at the start of the store, so they share its group.
const EdgeCase kEdges[] = {
    {"farthest after the first", {{0, 4, 1}, {kFar - 1, 1, 2}}},
    {"one further", {{0, 4, 1}, {kFar, 1, 2}, {kFar + 1, 3, 3}}},
    {"before the first", {{4096, 8, 1}, {0, 8, 2}}},
    {"longest kept in an entry", {{0, 4, 1}, {16, 65534, 2}}},
    {"one longer", {{0, 4, 1}, {16, 65535, 2}, {70000, 65536, 3}}},
    {"the first one long", {{0, 200000, 1}, {200000, 5, 2}}},
    {"lines farthest apart", {{0, 4, 1}, {8, 4, kLines}}},
    {"lines one further", {{0, 4, 1}, {8, 4, kLines + 1}, {16, 4, kLines + 2}}},
    {"lines going back", {{0, 4, 50}, {8, 4, 49}, {16, 4, 50}}},
    {"lines at the ends of int", {{0, 4, kIntMin}, {8, 4, kIntMax}, {16, 4, kIntMin}, {24, 4, 0}}},
    {"flags in both forms",
     {{0, 4, 1, RecordStore::kDelimitedLine | RecordStore::kWithLineNo},
      {kFar + 10, 4, 2, RecordStore::kDelimitedLine},
      {8, 4, 3, RecordStore::kDelimitedLine | RecordStore::kWithLineNo}}},
    {"own bytes among lent ones", {{0, 4, 1}, {-1, 6, 2}, {8, 4, 3}, {-1, 0, 4}, {16, 0, 5}}},
};

class StoreEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(StoreEdges, LentRecordsReadBackInPlace)
{
    // Only the pages written are ever touched.
    QByteArray lent(kFar + (qsizetype(1) << 20), Qt::Uninitialized);
    const std::vector<Placed>& records = GetParam().records;
    std::vector<QByteArray> own(records.size());
    for (size_t k = 0; k < records.size(); ++k) {
        const QByteArray text = QByteArray(records[k].size, char('a' + k));
        if (records[k].at < 0) own[k] = text;
        else std::memcpy(lent.data() + records[k].at, text.constData(), size_t(text.size()));
    }
    RecordStore store;
    store.lend(lent, QByteArrayView());
    std::vector<QByteArrayView> expected;
    for (size_t k = 0; k < records.size(); ++k) {
        const Placed& p = records[k];
        expected.push_back(p.at < 0 ? QByteArrayView(own[k]) : QByteArrayView(lent).sliced(p.at, p.size));
        store.append(expected.back(), p.lineNo, p.flags);
    }
    const QByteArray before = lent;
    lent = QByteArray(); // the store holds on to them
    ASSERT_EQ(store.count(), int(records.size()));
    for (size_t k = 0; k < records.size(); ++k) {
        const RecordStore::Record r = store.at(int(k));
        EXPECT_EQ(r.size, records[k].size) << k;
        EXPECT_EQ(r.lineNo, records[k].lineNo) << k;
        EXPECT_EQ(r.flags, records[k].flags) << k;
        if (records[k].at >= 0 && records[k].size > 0) {
            EXPECT_EQ(r.data, expected[k].data()) << k << ": lent bytes are not copied";
        } else {
            EXPECT_FALSE(r.data >= before.constData() && r.data < before.constData() + before.size())
                << k << ": bytes of its own are copied";
        }
        EXPECT_EQ(r.bytes(), QByteArray(records[k].size, char('a' + k))) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(RecordStore, StoreEdges, ::testing::ValuesIn(kEdges),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c) name += std::isalnum(*c) ? *c : '_';
                             return name;
                         });

// Records lent, copied, far apart, out of order and taken back again, against a plain list.
TEST(RecordStore, MixedRecordsAgainstAPlainList)
{
    std::mt19937 rng(20261221);
    QByteArray lent(qsizetype(64) << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < lent.size(); i += 4096) lent[i] = char(i >> 12);
    RecordStore lending;
    RecordStore owning; // the same records, never lent any bytes
    lending.lend(lent, QByteArrayView());
    struct Kept {
        QByteArray bytes;
        int lineNo;
        unsigned flags;
    };
    std::vector<Kept> model;
    qsizetype at = 0;
    int lineNo = 0;
    for (int n = 0; n < 200000; ++n) {
        const int kind = int(rng() % 100);
        if (kind < 3 && !model.empty()) {
            lending.popLast();
            owning.popLast();
            model.pop_back();
            continue;
        }
        // Mostly the next line close by; now and then a jump, a line back, a long one.
        at += kind < 5 ? qsizetype(rng() % (qsizetype(40) << 20)) : qsizetype(rng() % 200);
        lineNo += kind < 8 ? int(rng() % 300000) - 100000 : int(rng() % 3);
        const qsizetype size = kind < 6 ? qsizetype(rng() % 100000) : qsizetype(rng() % 300);
        if (at + size > lent.size()) at = qsizetype(rng() % 1000);
        const unsigned flags = rng() % 4;
        QByteArray own;
        QByteArrayView bytes = QByteArrayView(lent).sliced(at, size);
        if (kind >= 90) {
            own = QByteArray(size, char('A' + n % 26));
            bytes = own;
        }
        lending.append(bytes, lineNo, flags);
        owning.append(bytes, lineNo, flags);
        model.push_back({bytes.toByteArray(), lineNo, flags});
    }
    ASSERT_EQ(lending.count(), int(model.size()));
    ASSERT_EQ(owning.count(), int(model.size()));
    for (size_t k = 0; k < model.size(); ++k) {
        for (const RecordStore* store : {&lending, &owning}) {
            const RecordStore::Record r = store->at(int(k));
            ASSERT_EQ(r.bytes(), model[k].bytes) << k;
            ASSERT_EQ(r.lineNo, model[k].lineNo) << k;
            ASSERT_EQ(r.flags, model[k].flags) << k;
        }
    }
}

// Parts taken over one after the other and filled at once on threads, in any order: the
// records read as if appended one by one, and what a part copied outlives the part.
TEST(RecordStore, PartsTakenOverAndFilledOnThreads)
{
    QByteArray lent(qsizetype(2) << 20, 'x');
    for (qsizetype i = 0; i < lent.size(); ++i) lent[i] = char('a' + i % 26);
    std::vector<std::unique_ptr<RecordStore>> parts;
    std::vector<QByteArray> expected;
    std::vector<int> lines;
    RecordStore joined;
    joined.lend(lent, QByteArrayView());
    joined.append("before", 1);
    expected.push_back("before");
    lines.push_back(1);
    std::mt19937 rng(7);
    const int cutAt = 40; // the last part's records from its line 40 on are not taken
    for (int p = 0; p < 6; ++p) {
        auto part = std::make_unique<RecordStore>();
        part->lend(lent, QByteArrayView());
        for (int n = 1; n <= 300 + p * 97; ++n) {
            const qsizetype at = qsizetype(rng() % 900000);
            // Some long enough for a chunk of their own that goes back to the system when freed.
            const qsizetype size = n % 50 == 0 ? 300000 : qsizetype(rng() % 120);
            const QByteArray own = QByteArray(size, char('A' + n % 26));
            const QByteArrayView bytes = n % 7 == 0 ? QByteArrayView(own) : QByteArrayView(lent).sliced(at, size);
            part->append(bytes, n);
            if (p < 5 || n < cutAt) {
                expected.push_back(bytes.toByteArray());
                lines.push_back(n + 1000 * (p + 1));
            }
        }
        parts.push_back(std::move(part));
    }
    std::vector<RecordStore::Reservation> taken;
    for (int p = 0; p < 6; ++p)
        taken.push_back(joined.reserve(*parts[size_t(p)], 1000 * (p + 1), p < 5 ? std::numeric_limits<int>::max() : cutAt));
    std::vector<std::thread> threads;
    for (int p = 5; p >= 0; --p) threads.emplace_back([&, p] { joined.fill(taken[size_t(p)]); });
    for (std::thread& t : threads) t.join();
    parts.clear();
    lent = QByteArray();
    ASSERT_EQ(joined.count(), int(expected.size()));
    for (size_t k = 0; k < expected.size(); ++k) {
        ASSERT_EQ(joined.at(int(k)).bytes(), expected[k]) << k;
        ASSERT_EQ(joined.at(int(k)).lineNo, lines[k]) << k;
    }
    joined.append("after", 9999);
    EXPECT_EQ(joined.at(joined.count() - 1).bytes(), "after");
    EXPECT_EQ(joined.at(joined.count() - 2).bytes(), expected.back());
}

} // namespace
