// The record store: records keep their bytes, line numbers and flags, and views into them
// stay valid while the store grows past the chunk sizes (small, mapped and largest).
#include "record/RecordStore.h"

#include <QByteArray>

#include <gtest/gtest.h>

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

} // namespace
