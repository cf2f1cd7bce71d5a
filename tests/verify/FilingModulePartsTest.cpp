// A filing loaded in parts on several cores against the same filing read from its file in
// one pass: the same cards with the same line numbers, the same fatal lines, the same limit.
#include "FilingFixture.h"
#include "verify/FilingModule.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace quillon;
using namespace quillon::test;

namespace {

// Lines of every kind the loading check and the routing tell apart, some of them long, some
// with broken UTF-8, with every kind of line break.
QByteArray randomFiling(std::mt19937& rng, int lines, int mismatchesPerHundred)
{
    const char* breaks[] = {"\r\n", "\n", "\r", "\r\n", "\r\n"};
    QByteArray bytes;
    // Now and then the first line is not delimited, which decides it for every line.
    if (rng() % 5 == 0) bytes += QByteArray(kBan.toUtf8()) + "A0000001" + breaks[rng() % 5];
    for (int n = 0; n < lines; ++n) {
        const int kind = int(rng() % 100);
        QByteArray line;
        if (kind < mismatchesPerHundred) line = "12345675|0000003|2|01|x";
        else if (kind < mismatchesPerHundred + 5) line = headerCard().toUtf8();
        else if (kind < mismatchesPerHundred + 15) line = card01().toUtf8();
        else if (kind < mismatchesPerHundred + 20) line = kBan.toUtf8() + "|9999999|7|garbage";
        else if (kind < mismatchesPerHundred + 22) line = "";
        else if (kind < mismatchesPerHundred + 24) line = kBan.toUtf8() + "|0000005|2|01|\xe4\xb8|\xff";
        else if (kind < mismatchesPerHundred + 25) line = kBan.toUtf8() + "|0000006|2|" + QByteArray(3000, 'w');
        else line = card02().toUtf8();
        bytes += line + breaks[rng() % 5];
    }
    if (rng() % 3 == 0) bytes.chop(1);
    return bytes;
}

QStringList records(RecordType& r)
{
    QStringList out;
    for (r.first(); !r.atEnd(); r.next())
        out << QString::number(r.currentLineNo()) + QLatin1Char(':') + QString::fromUtf8(r.currentRecordBytes());
    return out;
}

struct Loaded {
    QStringList aq0, aq1, aq2, garbage;
    int fatalCount = 0;
    QString fatalMessage;
};

Loaded take(FilingModule& m)
{
    return {records(m.srPageAQ0()), records(m.srPageAQ1()), records(m.srPageAQ2()),
            records(m.srGarbage()), m.fatalErrorCount(),    m.fatalErrorMessage()};
}

} // namespace

TEST(FilingModuleParts, PartsOnSeveralCoresLoadAsOnePassOverTheFile)
{
    std::mt19937 rng(20261221);
    QTemporaryDir dir;
    const QString path = dir.filePath(kBan + QStringLiteral(".C01"));
    for (int round = 0; round < 40; ++round) {
        // Few mismatches, or enough to reach the limit somewhere in the file.
        const QByteArray bytes = randomFiling(rng, 100 + int(rng() % 400), round % 2 ? 1 : 20 + int(rng() % 30));
        ASSERT_TRUE(writeBytes(path, bytes));
        // A file name BAN that fails its check counts one fatal line before any line.
        const QString ban = round % 7 == 3 ? QStringLiteral("12345678") : kBan;
        FilingModule once;
        once.loadCards(path, ban);
        const Loaded expected = take(once);
        for (qsizetype size : {qsizetype(1), qsizetype(64), qsizetype(500), qsizetype(1 + rng() % 8000)}) {
            FilingModule inParts;
            inParts.loadCards(bytes, path, ban, {.partSize = size});
            const Loaded got = take(inParts);
            const std::string where = "round " + std::to_string(round) + ", parts of " + std::to_string(size);
            ASSERT_EQ(got.fatalCount, expected.fatalCount) << where;
            ASSERT_EQ(got.fatalMessage, expected.fatalMessage) << where;
            ASSERT_EQ(got.aq0, expected.aq0) << where;
            ASSERT_EQ(got.aq1, expected.aq1) << where;
            ASSERT_EQ(got.aq2, expected.aq2) << where;
            ASSERT_EQ(got.garbage, expected.garbage) << where;
            // The verdict too, and the cards are read the same way after it.
            FilingModule verdictOnce, verdictParts;
            ASSERT_EQ(verdictParts.loadFiling(bytes, path, ban, {.partSize = size}),
                      verdictOnce.loadFiling(bytes, path, ban, {.partSize = bytes.size() + 1}))
                << where;
            ASSERT_EQ(verdictParts.fatalErrorMessage(), verdictOnce.fatalErrorMessage()) << where;
        }
    }
}
