// The routing of lines to the cards and the BAN check of each line, over random lines,
// against a plain split of the decoded text.
#include "FilingFixture.h"
#include "verify/FilingModule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

using namespace quillon;
using namespace quillon::test;

namespace {

const std::vector<QByteArray> kPieces = {
    "|",         "|", "|", "A000000", "A00000", "1",        "2",  "12", "76397250", "7639725",
    "763972501", "a", " ", "中",      "\xff",   "\xe4\xb8", "\r", "\t", "0000000",  "||",
};

QByteArray randomLine(std::mt19937& rng)
{
    std::uniform_int_distribution<int> count(0, 12);
    std::uniform_int_distribution<size_t> piece(0, kPieces.size() - 1);
    QByteArray line;
    for (int n = count(rng); n > 0; --n) line += kPieces[piece(rng)];
    return line;
}

// The value at `index` of the text split at every "|" (missing: empty).
QString value(const QByteArray& line, int index)
{
    const QStringList values = QString::fromUtf8(line).split(QLatin1Char('|'));
    return index < values.size() ? values[index] : QString();
}

// The line's BAN: before the first "|" when there are two or more, otherwise the first
// eight characters.
QString ban(const QByteArray& line)
{
    const QString text = QString::fromUtf8(line);
    if (text.count(QLatin1Char('|')) >= 2) return text.left(text.indexOf(QLatin1Char('|')));
    return text.left(8);
}

TEST(RoutingRandomTest, CardsAndBanCheckMatchAPlainSplit)
{
    QTemporaryDir dir;
    const QString path = writeFiling(dir, {headerCard(), card01(), card02()});
    FilingModule module;
    const QByteArray filing = readBytes(path);
    module.loadFiling(filing, path, kBan);

    std::mt19937 rng(1221);
    for (int i = 0; i < 20000; ++i) {
        // The line lives in a buffer of its own so that reading past its end shows up under ASan.
        const QByteArray line = randomLine(rng);
        const std::unique_ptr<char[]> exact(new char[size_t(line.size())]);
        std::memcpy(exact.get(), line.constData(), size_t(line.size()));
        const QByteArrayView bytes(exact.get(), line.size());

        EXPECT_EQ(FilingModule::srPageAQ0RecordFetchBytes(bytes), value(line, 1) == QStringLiteral("A000000"))
            << line.toHex().constData();
        EXPECT_EQ(FilingModule::srPageAQ1RecordFetchBytes(bytes), value(line, 2) == QStringLiteral("1"))
            << line.toHex().constData();
        EXPECT_EQ(FilingModule::srPageAQ2RecordFetchBytes(bytes), value(line, 2) == QStringLiteral("2"))
            << line.toHex().constData();

        if (module.fatalErrorCount() >= 60) module.loadFiling(filing, path, kBan);
        const qint32 before = module.fatalErrorCount();
        bool accept = true, stop = false;
        module.sfC01LoadingRecordWithBytes(i + 1, bytes, accept, stop);
        EXPECT_EQ(module.fatalErrorCount() - before, ban(line) == kBan ? 0 : 1) << line.toHex().constData();
        EXPECT_FALSE(stop);
    }
}

} // namespace
