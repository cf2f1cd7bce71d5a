/*
 * Tests the encryption of data files, first on byte arrays through TEncrypt and then on files
 * through CryptFile. A component is given its kind, cipher and password, runs one operation and by
 * default wipes the password afterwards, so it needs a new PW before the next one. The small
 * helpers therefore build a fresh component for each call. Expected results come from stored
 * fixtures, from round trips and from exact error messages, and the file tests also check which
 * files remain in the directory.
 */
#include "crypto/CryptFile.h"
#include "crypto/Encrypt.h"
#include "platform/AnsiCodec.h"
#include "CryptoTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quillon;
using test::ErrorOf;

namespace {

const QString kPw = QStringLiteral("grovelint");

QByteArray table() { return test::ReadBytes(test::CryptoData(QStringLiteral("table.csv"))); }

// Sets PW explicitly because a new component already has a non-empty one of its own.
TEncrypt component(TTaxType tax, TCryptoType type = TCryptoType::ctAES, const QString& pw = kPw)
{
    TEncrypt e;
    e.Tax = tax;
    e.CryptoType = type;
    e.PW = pw;
    return e;
}

QByteArray sealBytes(const QByteArray& plain, TTaxType tax, TCryptoType type, const QString& pw = kPw)
{
    TEncrypt e = component(tax, type, pw);
    return e.EncryptBytes(plain);
}

// The message from opening the sealed bytes, or "(no error)" when they open. The cipher set here
// does not limit what can be read.
QString openError(const QByteArray& sealed, TTaxType tax, const QString& pw = kPw)
{
    TEncrypt e = component(tax, TCryptoType::ctAES, pw);
    return ErrorOf([&] { e.DecryptBytes(sealed); });
}

// Loops over this list must set HeadPw, because DEF refuses to work with an empty one.
const TTaxType kAllKinds[] = {TTaxType::Kind0, TTaxType::Kind1, TTaxType::Kind2, TTaxType::Kind3,
                              TTaxType::Kind4, TTaxType::Kind5, TTaxType::Kind6, TTaxType::DEF};

} // namespace

// table_aes.dat and table_cbc.dat were written by make_fixtures.py (kind 5, the data-file password).
TEST(Encrypt, ReadsAndWritesTheFixturesOfTheSecondImplementation)
{
    for (const char* name : {"table_aes.dat", "table_cbc.dat"}) {
        TEncrypt e = component(TTaxType::Kind5);
        EXPECT_EQ(e.DecryptBytes(test::ReadBytes(test::CryptoData(QString::fromLatin1(name)))), table()) << name;
    }
    // Comparing whole files is possible only because the output is fixed by plain text, kind,
    // cipher and password; a random part in the format would break this test.
    EXPECT_EQ(sealBytes(table(), TTaxType::Kind5, TCryptoType::ctAES), test::ReadBytes(test::CryptoData(QStringLiteral("table_aes.dat"))));
    EXPECT_EQ(sealBytes(table(), TTaxType::Kind5, TCryptoType::ctCBC), test::ReadBytes(test::CryptoData(QStringLiteral("table_cbc.dat"))));
}

TEST(Encrypt, RoundTripsForEveryKindAndCipher)
{
    for (TTaxType tax : kAllKinds) {
        for (TCryptoType type : {TCryptoType::ctAES, TCryptoType::ctCBC}) {
            TEncrypt writer = component(tax, type);
            // Writer and reader must agree on it for DEF, where it is the head. It is set for all
            // kinds to keep the loop uniform.
            writer.HeadPw = QStringLiteral("MyHead");
            const QByteArray sealed = writer.EncryptBytes(table());
            // The reader finds the cipher by the check block, whatever its own CryptoType.
            TEncrypt reader = component(tax, TCryptoType::ctAES);
            reader.HeadPw = QStringLiteral("MyHead");
            EXPECT_EQ(reader.DecryptBytes(sealed), table()) << int(tax) << int(type);
        }
    }
}

TEST(Encrypt, Layout)
{
    TEncrypt e = component(TTaxType::Kind5);
    const QByteArray nine("123456789");
    const QByteArray aes = e.EncryptBytes(nine);
    // Eight CRC characters, a check block of 16 bytes and the data. AES pads the nine bytes to a
    // full block of 16.
    EXPECT_EQ(aes.size(), 8 + 16 + 16);
    EXPECT_EQ(e.CRC(), QString::fromLatin1(aes.left(8)));
    // The CRC covers everything behind its own eight characters, thus the encrypted bytes and not
    // the plain ones.
    EXPECT_EQ(e.CRC(), Crc32Text(QByteArrayView(aes).sliced(8)));
    // The other cipher keeps the length of the data: nine bytes stay nine.
    EXPECT_EQ(sealBytes(nine, TTaxType::Kind5, TCryptoType::ctCBC).size(), 8 + 16 + 9);

    TEncrypt noCrc = component(TTaxType::Kind5);
    noCrc.CheckCRC = false;
    const QByteArray bare = noCrc.EncryptBytes("x");
    // Without the CRC the eight leading characters are gone, and a single byte of plain text is
    // accepted.
    EXPECT_EQ(bare.size(), 16 + 16);
    // The encryption has just cleared PW, so it must be set again before the same component can
    // decrypt.
    noCrc.PW = kPw;
    EXPECT_EQ(noCrc.DecryptBytes(bare), "x");
    EXPECT_TRUE(noCrc.CRC().isEmpty());
}

TEST(Encrypt, Failures)
{
    const QByteArray sealed = sealBytes(table(), TTaxType::Kind5, TCryptoType::ctAES);
    QByteArray changed = sealed;
    // Flips one bit behind the CRC characters. The password is right, so only the CRC comparison
    // can explain the message expected below.
    changed[20] = static_cast<char>(changed[20] ^ 1);
    QByteArray shortRest = sealBytes(table(), TTaxType::Kind5, TCryptoType::ctAES).left(8 + 16);
    // The cut leaves just the CRC and 16 bytes. The CRC is computed anew for them, otherwise the
    // CRC error would come first and the length check would not be reached.
    shortRest.replace(0, 8, Crc32Text(QByteArrayView(shortRest).sliced(8)).toLatin1());
    // A wrong kind gives the same message as a wrong password, because the kind also decides what
    // goes into the key check. Eight bytes are no more than a CRC and count as too little data.
    const struct { QByteArray input; TTaxType tax; QString pw; const char* error; } cases[] = {
        {sealed, TTaxType::Kind5, QStringLiteral("wrongpass"), "密碼錯誤或資料異常"},
        {sealed, TTaxType::Kind3, kPw, "密碼錯誤或資料異常"},
        {changed, TTaxType::Kind5, kPw, "來源資料資料可能毀損(CRC ERROR)!!"},
        {"12345678", TTaxType::Kind5, kPw, "來源資料資料異常(資料量不足)!!"},
        {shortRest, TTaxType::Kind5, kPw, "來源資料錯誤，資料過短!!"},
        {sealed, TTaxType::Kind5, QString(), "密碼不可以空白!!"},
        {sealed, TTaxType::DEF, kPw, "TAX選擇DEF表示自訂HEAD，HeadPw不可以空白!!"},
    };
    for (const auto& c : cases) EXPECT_EQ(openError(c.input, c.tax, c.pw), QString::fromUtf8(c.error));

    TEncrypt e = component(TTaxType::Kind5);
    // With the CRC switched on, eight bytes of plain text are refused too; the nine in Layout are
    // accepted.
    EXPECT_EQ(ErrorOf([&] { e.EncryptBytes("12345678"); }), QStringLiteral("來源資料資料異常(資料量不足)!!"));
    // A failed operation clears PW as well, so it is set again before each call that should get as
    // far as the data.
    e.PW = kPw;
    e.CheckCRC = false;
    EXPECT_EQ(ErrorOf([&] { e.EncryptBytes(QByteArray()); }), QStringLiteral("來源資料空白!!"));
    e.PW = kPw;
    EXPECT_EQ(ErrorOf([&] { e.DecryptBytes(QByteArray()); }), QStringLiteral("來源資料空白!!"));
    EXPECT_THROW(e.DecryptBytes(QByteArray()), StreamError);
}

TEST(Encrypt, ClearPwAfterEveryOperation)
{
    TEncrypt kept = component(TTaxType::Kind5);
    kept.ClearPw = false;
    kept.EncryptBytes(table());
    EXPECT_EQ(kept.getDataHead(), QStringLiteral("OrchardLamp#14"));
    // A wiped digest reads as 32 zeros, so a different text shows that the digest was kept.
    EXPECT_NE(kept.getPwOfMd5(), QString(32, QLatin1Char('0')));
    EXPECT_EQ(kept.PW, kPw);

    for (TTaxType tax : kAllKinds) {
        TEncrypt e = component(tax);
        e.HeadPw = QStringLiteral("MyHead");
        const QByteArray sealed = e.EncryptBytes(table());
        EXPECT_TRUE(e.getDataHead().isEmpty());
        EXPECT_EQ(e.getHeadofMd5(), QString(32, QLatin1Char('0')));
        EXPECT_EQ(e.getPwOfMd5(), QString(32, QLatin1Char('0')));
        EXPECT_TRUE(e.PW.isEmpty());
        QTemporaryDir dir;
        const QString src = dir.filePath(QStringLiteral("s")), dst = dir.filePath(QStringLiteral("d"));
        test::WriteBytes(src, sealed);
        e.FileSource = src;
        e.FileDestination = dst;
        // PW is deliberately not set again. The blank is refused for kind 0 as well, although that
        // kind encrypts without one.
        EXPECT_EQ(ErrorOf([&] { e.Decrypt(); }), QStringLiteral("密碼不可以空白!!")) << int(tax);
        EXPECT_FALSE(QFile::exists(dst));
    }
    // Also after a failure.
    TEncrypt failing = component(TTaxType::Kind5);
    EXPECT_THROW(failing.DecryptBytes("too short"), StreamError);
    EXPECT_TRUE(failing.PW.isEmpty());
}

TEST(Encrypt, KindsSelectHeadAndPassword)
{
    const struct { TTaxType tax; const char* head; } cases[] = {
        {TTaxType::Kind0, "grovelint"}, {TTaxType::Kind1, "OrchardLamp#14"}, {TTaxType::Kind3, "Brook#Hd10"},
        {TTaxType::Kind6, "grovelint"}, {TTaxType::DEF, "MyHead"},
    };
    // ClearPw must be off here, since the getters would otherwise show only wiped values. The
    // cases give three sources of the head: the given PW for kinds 0 and 6, a fixed text for kinds
    // 1 and 3, and HeadPw for DEF.
    for (const auto& c : cases) {
        TEncrypt e = component(c.tax, TCryptoType::ctCBC);
        e.ClearPw = false;
        e.HeadPw = QStringLiteral("MyHead");
        e.EncryptBytes(table());
        EXPECT_EQ(e.getDataHead(), QString::fromUtf8(c.head));
        EXPECT_EQ(e.getHeadofMd5(), TEncrypt::getMD5(QString::fromUtf8(c.head)));
    }
    // Kind 0 and 6 use their built-in passwords, so the given PW is only the head.
    TEncrypt k0 = component(TTaxType::Kind0, TCryptoType::ctCBC);
    k0.ClearPw = false;
    k0.EncryptBytes(table());
    EXPECT_EQ(k0.getPwOfMd5(), TEncrypt::getMD5(QStringLiteral("Tulip#Key11")));
    // Kind 0 encrypts without any PW check.
    TEncrypt k0empty = component(TTaxType::Kind0, TCryptoType::ctAES, QString());
    // Padding adds between 1 and 16 bytes, so a length that already fills its blocks still grows
    // by one: 32 bytes would become 48.
    EXPECT_EQ(k0empty.EncryptBytes(table()).size(), 8 + 16 + (table().size() / 16 + 1) * 16);
    EXPECT_EQ(TEncrypt().PW, QStringLiteral("Tulip Clock"));
}

// Supplies one setting at a time to fix the order of the checks: source name, destination name,
// then whether the source exists. A missing source is therefore not reported while the destination
// is still blank.
TEST(Encrypt, FileChecks)
{
    QTemporaryDir dir;
    TEncrypt e = component(TTaxType::Kind5);
    EXPECT_EQ(ErrorOf([&] { e.Encrypt(); }), QStringLiteral("來源檔案不可以空白!!"));
    e.FileSource = dir.filePath(QStringLiteral("missing"));
    EXPECT_EQ(ErrorOf([&] { e.Encrypt(); }), QStringLiteral("目的檔案不可以空白!!"));
    e.FileDestination = dir.filePath(QStringLiteral("out"));
    EXPECT_EQ(ErrorOf([&] { e.Decrypt(); }), QStringLiteral("來源檔案不存在!!"));
}

TEST(CryptFile, EncryptDeletesTheSourceDecryptKeepsIt)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("c01.csv")), dat = dir.filePath(QStringLiteral("c01.dat")),
                  tmp = dir.filePath(QStringLiteral("Tmp.dat"));
    ASSERT_TRUE(test::WriteBytes(csv, table()));
    TEncrypt encrypt;
    // The password is passed on each call, which lets one component serve for both directions
    // although it is cleared in between.
    EXPECT_EQ(CryptFile(encrypt, csv, dat, kPw, CryptEncrypt, TTaxType::Kind5), dat);
    EXPECT_FALSE(QFile::exists(csv));
    EXPECT_EQ(CryptFile(encrypt, dat, tmp, kPw, CryptDecrypt, TTaxType::Kind5), tmp);
    EXPECT_TRUE(QFile::exists(dat));
    EXPECT_EQ(test::ReadBytes(tmp), table());
    EXPECT_TRUE(encrypt.PW.isEmpty());
    // Without a destination the output comes back as ANSI text and nothing is deleted.
    EXPECT_EQ(CryptFile(dat, QString(), kPw, CryptDecrypt, TTaxType::Kind5), FromAnsi(table()));
    EXPECT_TRUE(QFile::exists(dat));
}

TEST(CryptFile, FailureKeepsTheOldDestinationAndLeavesNoPartialFile)
{
    QTemporaryDir dir;
    const QString dat = dir.filePath(QStringLiteral("c01.dat")), tmp = dir.filePath(QStringLiteral("Tmp.dat")),
                  csv = dir.filePath(QStringLiteral("c01.csv"));
    ASSERT_TRUE(test::WriteBytes(dat, sealBytes(table(), TTaxType::Kind5, TCryptoType::ctAES)));
    ASSERT_TRUE(test::WriteBytes(tmp, "previous table"));

    // The destination already holds a table, and a wrong password must leave it untouched; output
    // may replace it only after the decryption has succeeded.
    EXPECT_EQ(ErrorOf([&] { CryptFile(dat, tmp, QStringLiteral("wrongpass"), CryptDecrypt, TTaxType::Kind5); }),
              QStringLiteral("密碼錯誤或資料異常"));
    EXPECT_EQ(test::ReadBytes(tmp), "previous table");

    // A failed encryption keeps both the old encrypted table and the source.
    const QByteArray oldDat = test::ReadBytes(dat);
    // Five bytes are below the minimum with a CRC, so the encryption fails after both files exist.
    ASSERT_TRUE(test::WriteBytes(csv, "short"));
    EXPECT_EQ(ErrorOf([&] { CryptFile(csv, dat, kPw, CryptEncrypt, TTaxType::Kind5); }),
              QStringLiteral("來源資料資料異常(資料量不足)!!"));
    EXPECT_EQ(test::ReadBytes(dat), oldDat);
    EXPECT_TRUE(QFile::exists(csv));
    // The three are the encrypted table, the old destination and the source; a hidden temporary
    // file would make it four.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3) << "no stray temporary files";

    const QString missing = dir.filePath(QStringLiteral("missing.dat"));
    EXPECT_EQ(ErrorOf([&] { CryptFile(missing, tmp, kPw, CryptDecrypt, TTaxType::Kind5); }), QStringLiteral("來源檔案不存在!!"));
    EXPECT_THROW(CryptFile(missing, QString(), kPw, CryptDecrypt, TTaxType::Kind5), IoError);
    EXPECT_EQ(test::ReadBytes(tmp), "previous table");
}

// Encryption deletes its source, and here the source is also the destination. Deleting by name
// without comparing the two would remove the only copy of the data.
TEST(CryptFile, EncryptingAFileOntoItselfKeepsTheResult)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TaxAdd.dat"));
    ASSERT_TRUE(test::WriteBytes(path, table()));
    CryptFile(path, path, kPw, CryptEncrypt, TTaxType::Kind5);
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(CryptFile(path, QString(), kPw, CryptDecrypt, TTaxType::Kind5), FromAnsi(table()));
}
