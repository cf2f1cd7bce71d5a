// A filing sealed file to file a piece at a time: for plain texts of every size around the
// pieces, the container holds what a whole encryption gives, with its check values right.
#include "CryptoTestSupport.h"
#include "crypto/AesCipher.h"
#include "crypto/Digests.h"
#include "crypto/FilingContainer.h"
#include "crypto/SealedFiling.h"

#include <QByteArrayList>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quillon;

namespace {

const QString kVan = QStringLiteral("A23456789");
constexpr qsizetype kPiece = 3 * (qsizetype(1) << 16);

QByteArray plainOf(qsizetype n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i) b[i] = static_cast<char>((i * 7919) >> 3);
    return b;
}

void expectSealed(const QByteArray& container, const QByteArray& plain, const char* what)
{
    const QByteArrayList f = container.split(',');
    ASSERT_EQ(f.size(), 4) << what;
    EXPECT_EQ(f[0], "AES") << what;
    EXPECT_EQ(f[1], crc32Text(f[2] + ',' + f[3]).toLatin1()) << what;
    EXPECT_EQ(f[3], AesCipher(kVan).encrypt(plain).toBase64()) << what;
    FilingContainer reader;
    reader.decryptByBytes(container, kVan);
    EXPECT_EQ(reader.decryptHeader.plainCRC(), crc32Text(plain)) << what;
    EXPECT_EQ(reader.result(), plain) << what;
}

TEST(ContainerSeal, EverySizeAroundThePieces)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("12345675.C01")), out = dir.filePath(QStringLiteral("sealed.C01"));
    for (qsizetype n : {qsizetype(0), qsizetype(1), qsizetype(15), qsizetype(16), qsizetype(17), qsizetype(47), qsizetype(48),
                        kPiece - 1, kPiece, kPiece + 1, kPiece + 16, 2 * kPiece + 5, 3 * kPiece}) {
        const QByteArray plain = plainOf(n);
        ASSERT_TRUE(test::writeBytes(in, plain));
        encryptFiling(out, in, kVan);
        const std::string what = "file of " + std::to_string(n);
        expectSealed(test::readBytes(out), plain, what.c_str());
        FilingContainer memory;
        memory.encryptByBytes(plain, kVan);
        expectSealed(memory.result(), plain, ("bytes of " + std::to_string(n)).c_str());
        // Only the new file is left beside the input.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << what;
    }
}

TEST(ContainerSeal, FailuresComeInTheOrderOfReadingThenWriting)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("12345675.C01")), out = dir.filePath(QStringLiteral("sealed.C01"));
    ASSERT_TRUE(test::writeBytes(in, plainOf(1000)));
    EXPECT_EQ(test::errorOf([&] { encryptFiling(out, QString(), kVan); }), QStringLiteral("File Name is Empty!!"));
    EXPECT_EQ(test::errorOf([&] { encryptFiling(QString(), in, QStringLiteral("A2345")); }),
              QStringLiteral("Password of length must At least 6 !!"));
    EXPECT_EQ(test::errorOf([&] { encryptFiling(QString(), in, kVan); }), QStringLiteral("File Name is Empty!!"));
    EXPECT_THROW(encryptFiling(out, dir.filePath(QStringLiteral("missing")), kVan), IoError);
    EXPECT_THROW(encryptFiling(dir.filePath(QStringLiteral("no/such/folder/x")), in, kVan), IoError);
    EXPECT_FALSE(QFile::exists(out));
}

} // namespace
