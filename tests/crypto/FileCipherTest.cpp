/*
 * Exercises FileCipher in memory and cryptFile() on disk. The cipher object carries settings and
 * password into an operation and keeps the CRC text afterwards, while password, head and digests
 * are wiped unless clearPassword is off. Reusing an object thus means setting its password again,
 * which cryptFile() does from its argument. The byte tests fix the format and the order of the
 * error checks; the file tests fix when a source is deleted and when an existing destination may
 * be replaced.
 */
#include "crypto/FileCipher.h"
#include "CryptoTestSupport.h"
#include "crypto/DataFileCrypt.h"
#include "platform/AnsiCodec.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quillon;
using test::errorOf;

namespace {

const QString kPw = QStringLiteral("grovelint");

QByteArray table()
{
    return test::readBytes(test::cryptoData(QStringLiteral("table.csv")));
}

// Each test gets a fresh object, so no wiped password or changed switch carries over from an
// earlier operation.
FileCipher component(DataFileKind tax, DataFileCipherKind type = DataFileCipherKind::Aes, const QString& pw = kPw)
{
    FileCipher e;
    e.kind = tax;
    e.cipherKind = type;
    e.password = pw;
    return e;
}

// Seals with the CRC switched on, which is the default, so the plain text must be longer than
// eight bytes.
QByteArray sealBytes(const QByteArray& plain, DataFileKind tax, DataFileCipherKind type, const QString& pw = kPw)
{
    FileCipher e = component(tax, type, pw);
    return e.encryptBytes(plain);
}

// Returns the text of the error, or "(no error)" if the bytes could be opened, so a case that
// wrongly succeeds shows up as a text mismatch.
QString openError(const QByteArray& sealed, DataFileKind tax, const QString& pw = kPw)
{
    FileCipher e = component(tax, DataFileCipherKind::Aes, pw);
    return errorOf([&] { e.decryptBytes(sealed); });
}

// DEF belongs to the list although it has no head of its own; the loops give it one through
// dataHead.
const DataFileKind kAllKinds[] = {DataFileKind::Kind0, DataFileKind::Kind1, DataFileKind::Kind2, DataFileKind::Kind3,
                                  DataFileKind::Kind4, DataFileKind::Kind5, DataFileKind::Kind6, DataFileKind::DEF};

} // namespace

// table_aes.dat and table_cbc.dat were written by make_fixtures.py (kind 5, the data-file password).
TEST(Encrypt, ReadsAndWritesTheFixturesOfTheSecondImplementation)
{
    // Reading is tested for both ciphers with an object set to AES, since the stored bytes decide
    // which one is used.
    for (const char* name : {"table_aes.dat", "table_cbc.dat"}) {
        FileCipher e = component(DataFileKind::Kind5);
        EXPECT_EQ(e.decryptBytes(test::readBytes(test::cryptoData(QString::fromLatin1(name)))), table()) << name;
    }
    // The output must match byte for byte, so sealing has to stay deterministic. A change to
    // padding, key derivation or layout fails here even if round trips still work.
    EXPECT_EQ(sealBytes(table(), DataFileKind::Kind5, DataFileCipherKind::Aes),
              test::readBytes(test::cryptoData(QStringLiteral("table_aes.dat"))));
    EXPECT_EQ(sealBytes(table(), DataFileKind::Kind5, DataFileCipherKind::Cbc),
              test::readBytes(test::cryptoData(QStringLiteral("table_cbc.dat"))));
}

TEST(Encrypt, RoundTripsForEveryKindAndCipher)
{
    for (DataFileKind tax : kAllKinds) {
        for (DataFileCipherKind type : {DataFileCipherKind::Aes, DataFileCipherKind::Cbc}) {
            FileCipher writer = component(tax, type);
            // Has to be the same on both sides for DEF, whose head it is; an empty one is refused.
            writer.dataHead = QStringLiteral("MyHead");
            const QByteArray sealed = writer.encryptBytes(table());
            // The reader finds the cipher by the check block, whatever its own CryptoType.
            FileCipher reader = component(tax, DataFileCipherKind::Aes);
            reader.dataHead = QStringLiteral("MyHead");
            EXPECT_EQ(reader.decryptBytes(sealed), table()) << int(tax) << int(type);
        }
    }
}

TEST(Encrypt, Layout)
{
    FileCipher e = component(DataFileKind::Kind5);
    const QByteArray nine("123456789");
    const QByteArray aes = e.encryptBytes(nine);
    // For nine bytes the file has 40: eight for the CRC text, 16 for the check block and 16 for
    // the padded data.
    EXPECT_EQ(aes.size(), 8 + 16 + 16);
    EXPECT_EQ(e.CRC(), QString::fromLatin1(aes.left(8)));
    // The CRC is taken over the sealed bytes that follow it, so damage can be found without the
    // password.
    EXPECT_EQ(e.CRC(), crc32Text(QByteArrayView(aes).sliced(8)));
    // This cipher adds no padding, giving 33 bytes where AES gives 40.
    EXPECT_EQ(sealBytes(nine, DataFileKind::Kind5, DataFileCipherKind::Cbc).size(), 8 + 16 + 9);

    FileCipher noCrc = component(DataFileKind::Kind5);
    // Switching the CRC off changes the format itself, so writer and reader must use the same
    // setting.
    noCrc.checkCrc = false;
    const QByteArray bare = noCrc.encryptBytes("x");
    EXPECT_EQ(bare.size(), 16 + 16);
    // Encrypting wiped the password; without this line the decryption would stop at the blank
    // password.
    noCrc.password = kPw;
    EXPECT_EQ(noCrc.decryptBytes(bare), "x");
    // No CRC text is left over when the switch is off, after writing or reading.
    EXPECT_TRUE(noCrc.CRC().isEmpty());
}

TEST(Encrypt, Failures)
{
    const QByteArray sealed = sealBytes(table(), DataFileKind::Kind5, DataFileCipherKind::Aes);
    QByteArray changed = sealed;
    // One changed bit behind the eight CRC characters. The CRC error is expected and not the
    // password one, so the CRC is compared before the password is judged.
    changed[20] = static_cast<char>(changed[20] ^ 1);
    QByteArray shortRest = sealBytes(table(), DataFileKind::Kind5, DataFileCipherKind::Aes).left(8 + 16);
    // Gives the shortened file a valid CRC. It then passes that comparison and fails because no
    // data follows its 16 bytes.
    shortRest.replace(0, 8, crc32Text(QByteArrayView(shortRest).sliced(8)).toLatin1());
    // One row for each refusal. The second opens a file of kind 5 as kind 3 with the right
    // password and gets the password message, so the two mistakes can't be told apart by the text.
    const struct {
        QByteArray input;
        DataFileKind tax;
        QString pw;
        const char* error;
    } cases[] = {
        {sealed, DataFileKind::Kind5, QStringLiteral("wrongpass"), "密碼錯誤或資料異常"},
        {sealed, DataFileKind::Kind3, kPw, "密碼錯誤或資料異常"},
        {changed, DataFileKind::Kind5, kPw, "來源資料資料可能毀損(CRC ERROR)!!"},
        {"12345678", DataFileKind::Kind5, kPw, "來源資料資料異常(資料量不足)!!"},
        {shortRest, DataFileKind::Kind5, kPw, "來源資料錯誤，資料過短!!"},
        {sealed, DataFileKind::Kind5, QString(), "密碼不可以空白!!"},
        {sealed, DataFileKind::DEF, kPw, "TAX選擇DEF表示自訂HEAD，HeadPw不可以空白!!"},
    };
    for (const auto& c : cases) EXPECT_EQ(openError(c.input, c.tax, c.pw), QString::fromUtf8(c.error));

    FileCipher e = component(DataFileKind::Kind5);
    // Eight bytes are refused and nine are accepted while the CRC is on. With it off, as in
    // Layout, one byte is enough and only empty input is refused.
    EXPECT_EQ(errorOf([&] { e.encryptBytes("12345678"); }), QStringLiteral("來源資料資料異常(資料量不足)!!"));
    // Needed again because the failure above has wiped the password too.
    e.password = kPw;
    e.checkCrc = false;
    EXPECT_EQ(errorOf([&] { e.encryptBytes(QByteArray()); }), QStringLiteral("來源資料空白!!"));
    e.password = kPw;
    EXPECT_EQ(errorOf([&] { e.decryptBytes(QByteArray()); }), QStringLiteral("來源資料空白!!"));
    EXPECT_THROW(e.decryptBytes(QByteArray()), StreamError);
}

TEST(Encrypt, ClearPwAfterEveryOperation)
{
    FileCipher kept = component(DataFileKind::Kind5);
    // With the switch off, the values derived during the operation stay readable, which is what
    // the three checks below rely on.
    kept.clearPassword = false;
    kept.encryptBytes(table());
    EXPECT_EQ(kept.getDataHead(), QStringLiteral("OrchardLamp#14"));
    EXPECT_NE(kept.getPwOfMd5(), QString(32, QLatin1Char('0')));
    EXPECT_EQ(kept.password, kPw);

    for (DataFileKind tax : kAllKinds) {
        FileCipher e = component(tax);
        e.dataHead = QStringLiteral("MyHead");
        const QByteArray sealed = e.encryptBytes(table());
        EXPECT_TRUE(e.getDataHead().isEmpty());
        // The digest is overwritten with zeros, not emptied, so its text keeps its 32 digits.
        EXPECT_EQ(e.getHeadofMd5(), QString(32, QLatin1Char('0')));
        EXPECT_EQ(e.getPwOfMd5(), QString(32, QLatin1Char('0')));
        EXPECT_TRUE(e.password.isEmpty());
        QTemporaryDir dir;
        const QString src = dir.filePath(QStringLiteral("s")), dst = dir.filePath(QStringLiteral("d"));
        test::writeBytes(src, sealed);
        e.sourceFile = src;
        e.destinationFile = dst;
        // The object still has the password wiped by encryptBytes(). Even kind 0, which encrypts
        // with a blank one, must refuse to decrypt, and the next check makes sure that no
        // destination file appears.
        EXPECT_EQ(errorOf([&] { e.decrypt(); }), QStringLiteral("密碼不可以空白!!")) << int(tax);
        EXPECT_FALSE(QFile::exists(dst));
    }
    // Also after a failure.
    FileCipher failing = component(DataFileKind::Kind5);
    EXPECT_THROW(failing.decryptBytes("too short"), StreamError);
    EXPECT_TRUE(failing.password.isEmpty());
}

TEST(Encrypt, KindsSelectHeadAndPassword)
{
    // Expected heads by kind. Kinds 0 and 6 take the given password as head, kinds 1 and 3 have
    // fixed ones, and DEF takes dataHead, which the other rows ignore although it is set.
    const struct {
        DataFileKind tax;
        const char* head;
    } cases[] = {
        {DataFileKind::Kind0, "grovelint"}, {DataFileKind::Kind1, "OrchardLamp#14"}, {DataFileKind::Kind3, "Brook#Hd10"},
        {DataFileKind::Kind6, "grovelint"}, {DataFileKind::DEF, "MyHead"},
    };
    for (const auto& c : cases) {
        FileCipher e = component(c.tax, DataFileCipherKind::Cbc);
        // Without this the head and its digest would be wiped before they could be read.
        e.clearPassword = false;
        e.dataHead = QStringLiteral("MyHead");
        e.encryptBytes(table());
        EXPECT_EQ(e.getDataHead(), QString::fromUtf8(c.head));
        EXPECT_EQ(e.getHeadofMd5(), FileCipher::getMD5(QString::fromUtf8(c.head)));
    }
    // Kind 0 and 6 use their built-in passwords, so the given PW is only the head.
    FileCipher k0 = component(DataFileKind::Kind0, DataFileCipherKind::Cbc);
    k0.clearPassword = false;
    k0.encryptBytes(table());
    EXPECT_EQ(k0.getPwOfMd5(), FileCipher::getMD5(QStringLiteral("Tulip#Key11")));
    // Kind 0 encrypts without any PW check.
    FileCipher k0empty = component(DataFileKind::Kind0, DataFileCipherKind::Aes, QString());
    // The padded length is the next multiple of 16 above the size and not the size itself, so 16
    // bytes become 32. Eight CRC characters and the check block of 16 come on top.
    EXPECT_EQ(k0empty.encryptBytes(table()).size(), 8 + 16 + (table().size() / 16 + 1) * 16);
    // A new object does not start blank, so the blank-password check can't catch a caller who
    // forgot to set one.
    EXPECT_EQ(FileCipher().password, QStringLiteral("Tulip Clock"));
}

// The settings are filled in step by step, and each call names the first one still wrong. In the
// second call the source does not exist either, but the blank destination is reported first.
TEST(Encrypt, FileChecks)
{
    QTemporaryDir dir;
    FileCipher e = component(DataFileKind::Kind5);
    EXPECT_EQ(errorOf([&] { e.encrypt(); }), QStringLiteral("來源檔案不可以空白!!"));
    e.sourceFile = dir.filePath(QStringLiteral("missing"));
    EXPECT_EQ(errorOf([&] { e.encrypt(); }), QStringLiteral("目的檔案不可以空白!!"));
    e.destinationFile = dir.filePath(QStringLiteral("out"));
    EXPECT_EQ(errorOf([&] { e.decrypt(); }), QStringLiteral("來源檔案不存在!!"));
}

TEST(CryptFile, EncryptDeletesTheSourceDecryptKeepsIt)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("c01.csv")), dat = dir.filePath(QStringLiteral("c01.dat")),
                  tmp = dir.filePath(QStringLiteral("Tmp.dat"));
    ASSERT_TRUE(test::writeBytes(csv, table()));
    // One object serves both calls below; its password is wiped after the first and given anew by
    // the second.
    FileCipher encrypt;
    EXPECT_EQ(cryptFile(encrypt, csv, dat, kPw, CryptDirection::Encrypt, DataFileKind::Kind5), dat);
    // The plain table may go only because the encrypted one has been written; the failure test
    // below shows the source kept when that does not happen.
    EXPECT_FALSE(QFile::exists(csv));
    EXPECT_EQ(cryptFile(encrypt, dat, tmp, kPw, CryptDirection::Decrypt, DataFileKind::Kind5), tmp);
    EXPECT_TRUE(QFile::exists(dat));
    EXPECT_EQ(test::readBytes(tmp), table());
    EXPECT_TRUE(encrypt.password.isEmpty());
    // Without a destination the output comes back as ANSI text and nothing is deleted.
    EXPECT_EQ(cryptFile(dat, QString(), kPw, CryptDirection::Decrypt, DataFileKind::Kind5), fromAnsi(table()));
    EXPECT_TRUE(QFile::exists(dat));
}

TEST(CryptFile, FailureKeepsTheOldDestinationAndLeavesNoPartialFile)
{
    QTemporaryDir dir;
    const QString dat = dir.filePath(QStringLiteral("c01.dat")), tmp = dir.filePath(QStringLiteral("Tmp.dat")),
                  csv = dir.filePath(QStringLiteral("c01.csv"));
    ASSERT_TRUE(test::writeBytes(dat, sealBytes(table(), DataFileKind::Kind5, DataFileCipherKind::Aes)));
    ASSERT_TRUE(test::writeBytes(tmp, "previous table"));

    // A wrong password is noticed only once the source has been read, and by then the old
    // destination must not have been opened for writing or emptied.
    EXPECT_EQ(errorOf([&] { cryptFile(dat, tmp, QStringLiteral("wrongpass"), CryptDirection::Decrypt, DataFileKind::Kind5); }),
              QStringLiteral("密碼錯誤或資料異常"));
    EXPECT_EQ(test::readBytes(tmp), "previous table");

    // A failed encryption keeps both the old encrypted table and the source.
    const QByteArray oldDat = test::readBytes(dat);
    // Too short to be encrypted with a CRC, which makes the operation fail although source and
    // destination are in order.
    ASSERT_TRUE(test::writeBytes(csv, "short"));
    EXPECT_EQ(errorOf([&] { cryptFile(csv, dat, kPw, CryptDirection::Encrypt, DataFileKind::Kind5); }),
              QStringLiteral("來源資料資料異常(資料量不足)!!"));
    EXPECT_EQ(test::readBytes(dat), oldDat);
    EXPECT_TRUE(QFile::exists(csv));
    // Source, encrypted table and old destination make three. Hidden files are included so that an
    // abandoned temporary file would be counted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3) << "no stray temporary files";

    const QString missing = dir.filePath(QStringLiteral("missing.dat"));
    EXPECT_EQ(errorOf([&] { cryptFile(missing, tmp, kPw, CryptDirection::Decrypt, DataFileKind::Kind5); }),
              QStringLiteral("來源檔案不存在!!"));
    // With no destination there is nothing to protect, but a missing source must still raise an
    // error and not return empty text.
    EXPECT_THROW(cryptFile(missing, QString(), kPw, CryptDirection::Decrypt, DataFileKind::Kind5), IoError);
    EXPECT_EQ(test::readBytes(tmp), "previous table");
}

TEST(CryptFile, EncryptingAFileOntoItselfKeepsTheResult)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TaxAdd.dat"));
    ASSERT_TRUE(test::writeBytes(path, table()));
    // Source and destination are one path. The deletion that follows an encryption must be skipped
    // here, or the result would vanish; reading it back also proves that the file was really
    // encrypted and is complete.
    cryptFile(path, path, kPw, CryptDirection::Encrypt, DataFileKind::Kind5);
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(cryptFile(path, QString(), kPw, CryptDirection::Decrypt, DataFileKind::Kind5), fromAnsi(table()));
}
