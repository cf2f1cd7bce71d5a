#include "crypto/AESEncrypt.h"
#include "crypto/Base64.h"
#include "crypto/CRC32.h"
#include "crypto/Digests.h"
#include "crypto/FilingContainer.h"
#include "platform/AnsiCodec.h"
#include "CryptoTestSupport.h"
#include "support/FakeSeams.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quillon;
using test::ErrorOf;

namespace {

const QString kVan = QStringLiteral("A23456789");

QByteArray plainFiling() { return test::ReadBytes(test::CryptoData(QStringLiteral("plain.C01"))); }

QByteArray seal(const QByteArray& plain, bool legacy = false, const QString& pw = kVan)
{
    TAESEncrypt c;
    c.FixedCBC = legacy;
    c.PW = pw;
    c.EncryptByBytes(plain);
    return c.Result();
}

QString openError(const QByteArray& sealed, const QString& pw = kVan)
{
    TAESEncrypt c;
    c.PW = pw;
    return ErrorOf([&] { c.DecryptByBytes(sealed); });
}

QByteArray open(const QByteArray& sealed, const QString& pw = kVan)
{
    TAESEncrypt c;
    c.PW = pw;
    c.DecryptByBytes(sealed);
    return c.Result();
}

QByteArray legacyPlain(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i) b[i] = static_cast<char>('a' + i % 26);
    return b;
}

} // namespace

// The fixtures were written by make_fixtures.py (hashlib, zlib, openssl command line).
TEST(FilingContainer, ReadsFixturesOfTheSecondImplementation)
{
    EXPECT_EQ(open(test::ReadBytes(test::CryptoData(QStringLiteral("plain_container.C01")))), plainFiling());
    EXPECT_EQ(open(test::ReadBytes(test::CryptoData(QStringLiteral("plain_legacy.C01")))), plainFiling());
}

TEST(FilingContainer, WritesTheFixturesByteForByte)
{
    test::FakeSeams clock; // 2025-06-05 09:30:00
    TAESEncrypt c;
    c.EncryptHeader.SetClock(&clock);
    c.PW = kVan;
    c.EncryptByBytes(plainFiling());
    EXPECT_EQ(c.Result(), test::ReadBytes(test::CryptoData(QStringLiteral("plain_container.C01"))));
    EXPECT_EQ(c.EncryptHeader.CreateDate(), QStringLiteral("20250605093000"));
    EXPECT_EQ(seal(plainFiling(), true), test::ReadBytes(test::CryptoData(QStringLiteral("plain_legacy.C01"))));
}

TEST(FilingContainer, ContainerLayoutAndHeader)
{
    TAESEncrypt c;
    c.PW = kVan;
    c.EncryptHeader.SetTax(QStringLiteral("t,\"x\""));
    c.EncryptHeader.SetextData(QStringLiteral("ext"));
    c.EncryptByBytes(plainFiling());
    const QList<QByteArray> fields = c.Result().split(',');
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[0], "AES");
    EXPECT_EQ(fields[1], TCRC32::GetCRC32ByStr(QString::fromLatin1(fields[2] + ',' + fields[3])).toLatin1());
    EXPECT_FALSE(c.Result().contains('\n'));

    TAESEncrypt reader;
    reader.PW = kVan;
    reader.DecryptByBytes(c.Result());
    const TAESHeader& h = reader.DecryptHeader;
    EXPECT_EQ(h.Version(), QStringLiteral("1.0"));
    EXPECT_EQ(h.CreateDate().size(), 14);
    EXPECT_EQ(h.PlainCRC(), Crc32Text(plainFiling()));
    EXPECT_EQ(h.Tax(), QStringLiteral("t,\"x\""));
    EXPECT_EQ(h.Field(QStringLiteral("extData")), QStringLiteral("ext"));
    EXPECT_EQ(h.Id(), QString());
}

TEST(FilingContainer, HeaderSealAndUnseal)
{
    TAESHeader sealed;
    sealed.SetId(QStringLiteral("id"));
    TAESHeader read;
    read.ReadHeader(sealed.GetHeader());
    EXPECT_EQ(read.Id(), QStringLiteral("id"));
    EXPECT_EQ(read.CreateDate(), sealed.CreateDate());

    const TAESCrypto headerKey(QStringLiteral("mirk19960823QPV512"));
    EXPECT_EQ(ErrorOf([&] { read.ReadHeader(headerKey.EncryptStrToB64(QStringLiteral("1.0,a,b"))); }),
              QStringLiteral("Data Header is error!!"));
    EXPECT_EQ(ErrorOf([&] { read.ReadHeader(QStringLiteral("not base64!")); }), QStringLiteral("Data is error!!"));
    // Sealed under another password: garbage that is either not text or not seven values.
    const QString wrongKey = ErrorOf([&] { read.ReadHeader(TAESCrypto(kVan).EncryptStrToB64(QStringLiteral("1.0,,,,,,"))); });
    EXPECT_TRUE(wrongKey == QStringLiteral("Data is error!!") || wrongKey == QStringLiteral("Data Header is error!!"))
        << wrongKey.toStdString();
    EXPECT_EQ(read.Id(), QStringLiteral("id")); // unchanged by the failures
}

TEST(FilingContainer, CommaText)
{
    EXPECT_EQ(JoinCommaText({QStringLiteral("a"), QString(), QStringLiteral("b,c"), QStringLiteral("d\"e")}),
              QStringLiteral("a,,\"b,c\",\"d\"\"e\""));
    EXPECT_EQ(SplitCommaText(u"a,,\"b,c\",\"d\"\"e\""),
              QStringList({QStringLiteral("a"), QString(), QStringLiteral("b,c"), QStringLiteral("d\"e")}));
    EXPECT_EQ(SplitCommaText(u"1.0,x,,,,,").size(), 7);
    EXPECT_TRUE(SplitCommaText(u"").isEmpty());
}

TEST(FilingContainer, WrappedFieldsReadTheSame)
{
    const QByteArray sealed = seal(plainFiling());
    for (int column : {1, 7, 64, 76}) {
        const QList<QByteArray> f = sealed.split(',');
        const auto wrap = [&](const QByteArray& s) {
            return TBase64::NewLineAfterColumn(QString::fromLatin1(s), column).toLatin1();
        };
        const QByteArray wrapped = f[0] + ',' + wrap(f[1]) + ',' + wrap(f[2]) + ",\r\n" + wrap(f[3]) + "\r\n";
        EXPECT_EQ(open(wrapped), plainFiling()) << column;
    }
}

TEST(FilingContainer, ContainerFailures)
{
    const QByteArray sealed = seal(plainFiling());
    const QList<QByteArray> f = sealed.split(',');
    const auto changed = [&](int field, int at) {
        QList<QByteArray> g = f;
        g[field][at] = g[field][at] == 'A' ? 'B' : 'A';
        return g.join(',');
    };
    const struct { QByteArray input; QString pw; const char* error; } cases[] = {
        {sealed, QStringLiteral("A23456780"), "密碼錯誤，解密失敗！"},
        {sealed, QStringLiteral("12345"), "Password of length must At least 6 !!"},
        {changed(2, 5), kVan, "格式錯誤，解密失敗！"},
        {changed(3, 10), kVan, "格式錯誤，解密失敗！"},
        {changed(1, 0), kVan, "格式錯誤，解密失敗！"},
        {sealed + ",extra", kVan, "格式錯誤，解密失敗！"},
        {"AES", kVan, "格式錯誤，解密失敗！"},
        {"AES,1,2", kVan, "格式錯誤，解密失敗！"},
        {sealed.left(sealed.size() - 5), kVan, "格式錯誤，解密失敗！"},
    };
    for (const auto& c : cases) EXPECT_EQ(openError(c.input, c.pw), QString::fromUtf8(c.error)) << c.input.left(60).toStdString();
}

TEST(FilingContainer, TamperedFieldsWithAMatchingCheckValue)
{
    // Whoever rewrites the check value still cannot get altered data through.
    const QList<QByteArray> f = seal(plainFiling()).split(',');
    const auto rebuilt = [](const QByteArray& header, const QByteArray& data) {
        return "AES," + Crc32Text(header + ',' + data).toLatin1() + ',' + header + ',' + data;
    };
    QByteArray data = TBase64::Decode(QByteArrayView(f[3]));
    data[20] = static_cast<char>(data[20] ^ 1);
    EXPECT_EQ(openError(rebuilt(f[2], TBase64::EncodeToBytes(data))), QStringLiteral("密碼錯誤，解密失敗！"));
    EXPECT_EQ(openError(rebuilt(f[2], f[3] + "A")), QStringLiteral("密碼錯誤，解密失敗！"));
    EXPECT_EQ(openError(rebuilt(f[2], "")), QStringLiteral("密碼錯誤，解密失敗！"));
    EXPECT_EQ(openError(rebuilt("QUJD", f[3])), QStringLiteral("Data is error!!"));
    const TAESCrypto headerKey(QStringLiteral("mirk19960823QPV512"));
    EXPECT_EQ(openError(rebuilt(headerKey.EncryptStrToB64(QStringLiteral("1.0,x")).toLatin1(), f[3])),
              QStringLiteral("Data Header is error!!"));
}

TEST(FilingContainer, FailedDecryptionEmptiesTheResult)
{
    TAESEncrypt c;
    c.PW = kVan;
    c.DecryptByBytes(seal(plainFiling()));
    ASSERT_FALSE(c.Result().isEmpty());
    c.PW = QStringLiteral("A23456780");
    EXPECT_THROW(c.DecryptByBytes(seal(plainFiling())), AesError);
    EXPECT_TRUE(c.Result().isEmpty());
}

TEST(FilingContainer, LegacyPaddingMatchesTheSecondImplementation)
{
    // plain length -> padding count n: 55 gives one 0x01, 56 sixteen 0x16, 58 fourteen 0x14
    // (legacy_<length>.bin were written by make_fixtures.py).
    const struct { int plain; int n; bool fixture; } cases[] = {{55, 1, true}, {56, 16, true}, {58, 14, true}, {48, 8, false}, {62, 10, false}};
    for (const auto& c : cases) {
        const QByteArray sealed = seal(legacyPlain(c.plain), true);
        EXPECT_EQ(sealed.size(), c.plain + 8 + c.n);
        const QString fixture = test::CryptoData(QStringLiteral("legacy_%1.bin").arg(c.plain));
        if (c.fixture) {
            EXPECT_EQ(sealed, test::ReadBytes(fixture)) << c.plain;
        }
        EXPECT_EQ(open(sealed), legacyPlain(c.plain)) << c.plain;
    }
}

TEST(FilingContainer, LegacyFailures)
{
    const QByteArray sealed = seal(legacyPlain(60), true);
    QByteArray flipped = sealed;
    flipped[30] = static_cast<char>(flipped[30] ^ 0x40);
    const struct { QByteArray input; QString pw; const char* error; } cases[] = {
        {legacyPlain(47), kVan, "Encry Data length error!!"},
        {legacyPlain(32), kVan, "Encry Data is not enough!!At least 48 bytes !!"},
        {sealed, QStringLiteral("12345"), "Password of length must At least 8 !!"},
        {sealed, QStringLiteral("A2345678X"), "Password or Data is error!!"},
        {flipped, kVan, "Password or Data is error!!"},
        {legacyPlain(64), kVan, "Password or Data is error!!"},
    };
    for (const auto& c : cases) EXPECT_EQ(openError(c.input, c.pw), QString::fromUtf8(c.error));

    TAESEncrypt writer;
    writer.FixedCBC = true;
    writer.PW = kVan;
    EXPECT_EQ(ErrorOf([&] { writer.EncryptByBytes(legacyPlain(47)); }), QStringLiteral("Data is not enough!!"));
    writer.PW = QStringLiteral("1234567");
    EXPECT_EQ(ErrorOf([&] { writer.EncryptByBytes(legacyPlain(48)); }), QStringLiteral("Password of length must At least 8 !!"));
}

TEST(FilingContainer, ChoosingTheForm)
{
    const QByteArray legacy = seal(legacyPlain(60), true);
    const QByteArray container = seal(legacyPlain(60));
    TAESEncrypt c;
    c.PW = kVan;
    c.DecryptByBytes(legacy); // falls back to the legacy form
    EXPECT_EQ(c.Result(), legacyPlain(60));
    c.AllowCBC = false;
    EXPECT_EQ(ErrorOf([&] { c.DecryptByBytes(legacy); }), QStringLiteral("格式錯誤，解密失敗！"));
    c.AllowCBC = true;
    c.FixedCBC = true;
    EXPECT_EQ(ErrorOf([&] { c.DecryptByBytes(container + "x"); }), QStringLiteral("Encry Data length error!!"));
    c.FixedCBC = false;
    EXPECT_EQ(ErrorOf([&] { c.DecryptByBytes(container); }), QStringLiteral("(no error)"));

    QByteArray aes("AES,x"), ae("AE");
    QBuffer a(&aes), b(&ae);
    a.open(QIODevice::ReadOnly);
    b.open(QIODevice::ReadOnly);
    EXPECT_TRUE(TAESEncrypt::CheckAESHeader(a));
    EXPECT_FALSE(TAESEncrypt::CheckAESHeader(b));
}

TEST(FilingContainer, StreamsFilesAndNames)
{
    QTemporaryDir dir;
    const QString plainPath = dir.filePath(QStringLiteral("12345675.C01"));
    const QString sealedPath = dir.filePath(QStringLiteral("sealed.C01"));
    ASSERT_TRUE(test::WriteBytes(plainPath, plainFiling()));
    TAESEncrypt c;
    c.PW = kVan;
    c.EncryptByFile(plainPath);
    c.SaveToFile(sealedPath);
    EXPECT_EQ(c.getInputFileName(), plainPath);
    EXPECT_EQ(c.getOutputFileName(), sealedPath);

    QByteArray sealed = test::ReadBytes(sealedPath);
    QBuffer stream(&sealed);
    stream.open(QIODevice::ReadOnly);
    stream.seek(7);
    c.DecryptByStream(stream);
    EXPECT_EQ(stream.pos(), 0);
    EXPECT_EQ(c.Result(), plainFiling());
    EXPECT_EQ(c.getString(), FromAnsi(plainFiling()));

    QByteArray saved("old contents that are longer");
    QBuffer out(&saved);
    out.open(QIODevice::ReadWrite);
    c.SaveToStream(out);
    EXPECT_EQ(out.pos(), 0);
    EXPECT_TRUE(saved.startsWith(plainFiling()));

    EXPECT_EQ(ErrorOf([&] { c.DecryptByFile(QString()); }), QStringLiteral("File Name is Empty!!"));
    EXPECT_EQ(ErrorOf([&] { c.SaveToFile(QString()); }), QStringLiteral("File Name is Empty!!"));
    EXPECT_THROW(c.DecryptByFile(dir.filePath(QStringLiteral("missing"))), IoError);
}

TEST(FilingContainer, Decrypt001WritesTheWorkingCopyOnlyOnSuccess)
{
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("12345675.C01"));
    const QString copy = dir.filePath(QStringLiteral("ORVC1"));
    ASSERT_TRUE(test::WriteBytes(chosen, seal(plainFiling())));
    TAESEncrypt module;
    Decrypt001(module, copy, chosen, kVan);
    EXPECT_EQ(test::ReadBytes(copy), plainFiling());
    EXPECT_TRUE(module.PW.isEmpty());

    QFile::remove(copy);
    EXPECT_EQ(ErrorOf([&] { Decrypt001(module, copy, chosen, QStringLiteral("A23456780")); }), QStringLiteral("密碼錯誤，解密失敗！"));
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_EQ(ErrorOf([&] { Decrypt001(copy, chosen, QStringLiteral("A2345")); }), QStringLiteral("Password of length must At least 6 !!"));
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no stray temporary files";

    ASSERT_TRUE(test::WriteBytes(chosen, seal(plainFiling(), true)));
    EXPECT_EQ(ErrorOf([&] { Decrypt001(copy, chosen, QStringLiteral("A2345")); }), QStringLiteral("Password of length must At least 8 !!"));
    Decrypt001(copy, chosen, kVan);
    EXPECT_EQ(test::ReadBytes(copy), plainFiling());

    const QString resealed = dir.filePath(QStringLiteral("resealed.C01"));
    Encrypt001(resealed, copy, kVan);
    EXPECT_TRUE(test::ReadBytes(resealed).startsWith("AES,"));
    Decrypt001(copy, resealed, kVan);
    EXPECT_EQ(test::ReadBytes(copy), plainFiling());
}

TEST(FilingContainer, IsPlainFilingFile)
{
    QTemporaryDir dir;
    const QString ban = QStringLiteral("12345675");
    const struct { QByteArray bytes; bool plain; const char* what; } cases[] = {
        {plainFiling(), true, "UTF-8 filing whose first line starts with the BAN"},
        {"12345675|a|b|c\r\n", true, "four fields, the first the BAN"},
        {"\xEF\xBB\xBF" "12345675|a|b|c\r\n", true, "byte-order mark skipped"},
        {"12345675|a|b\r\n", true, "two bars: the first 8 characters"},
        {"12345675", true, "just the BAN"},
        {"1234567|5|a|b\r\n", false, "first field of 7 digits"},
        {"1234567|5\r\n", false, "7 digits then a bar, few bars"},
        {"87654321|a|b|c\r\n", false, "another BAN"},
        {"", false, "empty file"},
        {"1234\r\n5675", false, "line break inside the first 8 characters"},
        {"AES,ABCDEF01,xx,yy", false, "AES container"},
        {"12345675114\x30\x30\x30\x31\xB4\xFA", true, "code page 950 filing with the three digit runs"},
        {"12345675114000\xB4", false, "not UTF-8, a non-digit among the first 15 bytes"},
        {"12345675\xB4", false, "not UTF-8, shorter than 15 bytes"},
        {"87654321114000\xB4\xFA", false, "not UTF-8, another BAN"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("f.C01"));
        ASSERT_TRUE(test::WriteBytes(path, c.bytes));
        EXPECT_EQ(IsPlainFilingFile(path, ban), c.plain) << c.what;
    }
    EXPECT_FALSE(IsPlainFilingFile(dir.filePath(QStringLiteral("missing.C01")), ban));
    const QString sealed = dir.filePath(QStringLiteral("s.C01"));
    ASSERT_TRUE(test::WriteBytes(sealed, seal(plainFiling(), true)));
    EXPECT_FALSE(IsPlainFilingFile(sealed, ban));
}

TEST(FilingContainer, OversizedBase64FailsCleanly)
{
    // 100 MB of Base64 with a correct check value: decoded, decrypted, refused by the CRC.
    QTemporaryDir dir;
    const QList<QByteArray> f = seal(plainFiling()).split(',');
    const QByteArray data(100 * 1024 * 1024, 'A');
    const QByteArray body = f[2] + ',' + data;
    const QString chosen = dir.filePath(QStringLiteral("big.C01")), copy = dir.filePath(QStringLiteral("ORVC2"));
    ASSERT_TRUE(test::WriteBytes(chosen, "AES," + Crc32Text(body).toLatin1() + ',' + body));
    EXPECT_EQ(ErrorOf([&] { Decrypt001(copy, chosen, kVan); }), QStringLiteral("密碼錯誤，解密失敗！"));
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_EQ(ErrorOf([&] { TBase64::Decode(QByteArrayView(data).first(data.size() - 3)); }),
              QStringLiteral("Wrong decoded message length"));
}
