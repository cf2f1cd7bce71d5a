/*
 * Checks the fast CRC-32 against slower or simpler ways to the same value. crc32Update() is
 * compared with the table version on pseudo-random bytes, and crc32Of() fed piece by piece is
 * compared with a single run. The running value passed from call to call is what links the pieces.
 * Fixed seeds make each run identical.
 */
#include "crypto/Crc32Fold.h"
#include "crypto/Digests.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace quillon;

namespace {

QByteArray randomBytes(qsizetype n, quint32 seed)
{
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator rng(seed);
    for (auto& c : b) c = static_cast<char>(rng.generate());
    return b;
}

} // namespace

// Every length around the folding's steps (64-byte lanes, 16-byte tail, table rest), every
// alignment and any running value give zlib's CRC.
TEST(Crc32Fold, AgreesWithZlibOnLengthsAlignmentsAndRunningValues)
{
    const QByteArray data = randomBytes(70000, 7);
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    QRandomGenerator rng(11);
    for (qsizetype n = 0; n <= 300; ++n)
        for (int offset = 0; offset < 16; ++offset) {
            // Offset 0 starts from zero, the ordinary first call; the other offsets continue from
            // a random running value.
            const quint32 start = offset == 0 ? 0 : rng.generate();
            ASSERT_EQ(detail::crc32Update(start, p + offset, n), detail::crc32UpdateTable(start, p + offset, n))
                << n << " at " << offset;
        }
    for (int i = 0; i < 200; ++i) {
        const auto offset = qsizetype(rng.bounded(64));
        // Leaving 64 bytes spare keeps offset + n inside the data, as the offset is at most 63.
        const auto n = qsizetype(rng.bounded(int(data.size() - 64)));
        const quint32 start = rng.generate();
        ASSERT_EQ(detail::crc32Update(start, p + offset, n), detail::crc32UpdateTable(start, p + offset, n)) << n;
    }
}

TEST(Crc32Fold, PiecesChainLikeOneRun)
{
    const QByteArray data = randomBytes(1 << 20, 3);
    quint32 pieces = 0;
    // The pieces grow as 1, 4, 13, 40 and so on, so they begin at uneven offsets. The position
    // advances by the old size before the size grows, and the last piece is cut to what is left.
    for (qsizetype at = 0, size = 1; at < data.size(); at += size, size = size * 3 + 1)
        pieces = crc32Of(QByteArrayView(data).sliced(at, std::min(size, data.size() - at)), pieces);
    EXPECT_EQ(pieces, crc32Of(data));
    EXPECT_EQ(crc32Text(QByteArrayView("123456789")), QStringLiteral("CBF43926"));
}
