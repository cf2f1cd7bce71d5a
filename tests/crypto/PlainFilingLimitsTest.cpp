// The plain-filing test of a filing over two slices of the UTF-8 check on the cores, with a
// character across each cut: a valid filing is plain, not taken for a sealed one.
#include "CryptoTestSupport.h"
#include "crypto/SealedFiling.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quillon;

namespace {

constexpr qsizetype kSlice = qsizetype(4) << 20;

TEST(PlainFilingLimits, CharactersAcrossTheCutsOfTheCheckOnTheCores)
{
    const QString ban = QStringLiteral("12345675");
    // Plain by its UTF-8 reading only (the first 15 bytes are no three digit runs), so every
    // byte's validity decides.
    QByteArray base = "12345675|0000001|1\r\n";
    base += QByteArray(2 * kSlice + 4096 - base.size(), 'x');
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("12345675.C01"));
    for (const QByteArray& seq : {QByteArray("\xE4\xB8\xAD"), QByteArray("\xF0\x9F\x98\x80")}) {
        for (qsizetype inside = 1; inside < seq.size(); ++inside) {
            QByteArray bytes = base;
            for (qsizetype cut : {kSlice, 2 * kSlice}) bytes.replace(cut - inside, seq.size(), seq);
            EXPECT_TRUE(isPlainFilingBytes(bytes, ban)) << seq.toHex().constData() << " " << inside;
            ASSERT_TRUE(test::writeBytes(path, bytes));
            EXPECT_TRUE(isPlainFiling(path, ban)) << seq.toHex().constData() << " " << inside;

            bytes[kSlice] = 'x'; // the character across the first cut broken
            EXPECT_FALSE(isPlainFilingBytes(bytes, ban)) << seq.toHex().constData() << " " << inside;
            ASSERT_TRUE(test::writeBytes(path, bytes));
            EXPECT_FALSE(isPlainFiling(path, ban)) << seq.toHex().constData() << " " << inside;
        }
    }
}

} // namespace
