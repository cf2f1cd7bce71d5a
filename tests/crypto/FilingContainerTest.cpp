/*
 * Seals filings and opens them again in both forms, the text container of four comma-separated
 * fields starting with AES and the binary legacy form, and compares results byte for byte or by
 * exact error message. Small helpers use a fresh FilingContainer per call, so settings, header and
 * result cannot leak from one step to the next; tests that reuse one object do so to check that
 * state. Fixtures pin the stored format, and the later tests go through decryptFiling,
 * encryptFiling and isPlainFiling on real files in a temporary folder.
 */
#include "crypto/FilingContainer.h"
#include "CryptoTestSupport.h"
#include "crypto/Base64.h"
#include "crypto/Crc32.h"
#include "crypto/Digests.h"
#include "crypto/SealedFiling.h"
#include "platform/AnsiCodec.h"
#include "support/FakeSeams.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quillon;
using test::errorOf;

namespace {

// The password used by default. Its nine characters clear both minimums, 6 for the container and 8
// for the legacy form, so a length error can come only from a test that passes another password.
const QString kVan = QStringLiteral("A23456789");

QByteArray plainFiling()
{
    return test::readBytes(test::cryptoData(QStringLiteral("plain.C01")));
}

// Seals with a new object, so the real clock fills in the container header and two container seals
// need not be equal. The form has to be chosen before encryptByBytes runs. Errors are not caught
// here and reach the caller as exceptions.
QByteArray seal(const QByteArray& plain, bool legacy = false, const QString& pw = kVan)
{
    FilingContainer c;
    c.legacyOnly = legacy;
    c.encryptByBytes(plain, pw);
    return c.result();
}

// Gives "(no error)" when the input opens, so an input that is wrongly accepted shows up as a text
// mismatch rather than passing unnoticed. The form is not stated: the default settings decide
// between container and legacy.
QString openError(const QByteArray& sealed, const QString& pw = kVan)
{
    FilingContainer c;
    return errorOf([&] { c.decryptByBytes(sealed, pw); });
}

// Unlike openError this lets the exception out, which makes the calling test fail at once instead
// of comparing an empty result.
QByteArray open(const QByteArray& sealed, const QString& pw = kVan)
{
    FilingContainer c;
    c.decryptByBytes(sealed, pw);
    return c.result();
}

// Repeats a to z, so byte 26 is 'a' again. The array starts uninitialized, and the loop has to
// write each of the n bytes before it is returned. The text never starts with AES, so unsealed
// samples are read as legacy input.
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
    // Both files go through the same call with the same settings, so this also shows that the
    // reader recognizes the form by itself.
    EXPECT_EQ(open(test::readBytes(test::cryptoData(QStringLiteral("plain_container.C01")))), plainFiling());
    EXPECT_EQ(open(test::readBytes(test::cryptoData(QStringLiteral("plain_legacy.C01")))), plainFiling());
}

// Byte equality needs everything that enters the container to be fixed. The header holds the
// creation time, hence the fake clock. The legacy seal goes through the helper, which sets no
// clock, and still matches its fixture.
TEST(FilingContainer, WritesTheFixturesByteForByte)
{
    test::FakeSeams clock; // 2025-06-05 09:30:00
    FilingContainer c;
    // The clock is passed by address and must be set before sealing. It is declared before the
    // container and therefore outlives it.
    c.encryptHeader.setClock(&clock);
    c.encryptByBytes(plainFiling(), kVan);
    EXPECT_EQ(c.result(), test::readBytes(test::cryptoData(QStringLiteral("plain_container.C01"))));
    EXPECT_EQ(c.encryptHeader.createDate(), QStringLiteral("20250605093000"));
    EXPECT_EQ(seal(plainFiling(), true), test::readBytes(test::cryptoData(QStringLiteral("plain_legacy.C01"))));
}

// The header values are set on the writer before sealing and read back by a second object, so they
// must have travelled inside the sealed text and not in shared state.
TEST(FilingContainer, ContainerLayoutAndHeader)
{
    FilingContainer c;
    // A comma and quotes inside a value would shift the header's later values if they were not
    // quoted when the values are joined.
    c.encryptHeader.setTax(QStringLiteral("t,\"x\""));
    c.encryptHeader.setextData(QStringLiteral("ext"));
    c.encryptByBytes(plainFiling(), kVan);
    // Splitting on the comma works because the header and data fields are Base64, which has no
    // commas; the commas between the header's own values are hidden by its encryption.
    const QList<QByteArray> fields = c.result().split(',');
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[0], "AES");
    // The check value covers the header field, the comma and the data field in their Base64 text,
    // but not the leading AES. The header's plainCRC further down is a different sum, taken over
    // the plain bytes.
    EXPECT_EQ(fields[1], Crc32::getCRC32ByStr(QString::fromLatin1(fields[2] + ',' + fields[3])).toLatin1());
    EXPECT_FALSE(c.result().contains('\n'));

    FilingContainer reader;
    reader.decryptByBytes(c.result(), kVan);
    const ContainerHeader& h = reader.decryptHeader;
    EXPECT_EQ(h.version(), QStringLiteral("1.0"));
    // The real clock is in use here, so just the length of the date and time digits can be
    // checked: 4+2+2 for the date and 2+2+2 for the time.
    EXPECT_EQ(h.createDate().size(), 14);
    EXPECT_EQ(h.plainCRC(), crc32Text(plainFiling()));
    EXPECT_EQ(h.tax(), QStringLiteral("t,\"x\""));
    EXPECT_EQ(h.Field(QStringLiteral("extData")), QStringLiteral("ext"));
    EXPECT_EQ(h.id(), QString());
}

// Header errors come in two kinds: text that cannot be decoded or decrypted, and text that
// decrypts but does not hold seven values.
TEST(FilingContainer, HeaderSealAndUnseal)
{
    ContainerHeader sealed;
    sealed.setId(QStringLiteral("id"));
    ContainerHeader read;
    read.readHeader(sealed.getHeader());
    EXPECT_EQ(read.id(), QStringLiteral("id"));
    EXPECT_EQ(read.createDate(), sealed.createDate());

    // The header is sealed under this fixed password and not the user's, so it must equal the one
    // readHeader uses. With another value the next check would no longer reach the count of
    // values.
    const AesCipher headerKey(QStringLiteral("mirk19960823QPV512"));
    // Decrypts properly but holds three values instead of seven, so the count is what refuses it.
    EXPECT_EQ(errorOf([&] { read.readHeader(headerKey.encryptStrToB64(QStringLiteral("1.0,a,b"))); }),
              QStringLiteral("Data Header is error!!"));
    EXPECT_EQ(errorOf([&] { read.readHeader(QStringLiteral("not base64!")); }), QStringLiteral("Data is error!!"));
    // Sealed under another password: garbage that is either not text or not seven values.
    const QString wrongKey = errorOf([&] { read.readHeader(AesCipher(kVan).encryptStrToB64(QStringLiteral("1.0,,,,,,"))); });
    EXPECT_TRUE(wrongKey == QStringLiteral("Data is error!!") || wrongKey == QStringLiteral("Data Header is error!!"))
        << wrongKey.toStdString();
    EXPECT_EQ(read.id(), QStringLiteral("id")); // unchanged by the failures
}

// A value with a comma or a quote is put in quotes and its own quotes are doubled, so d"e becomes
// "d""e". An empty value is written as nothing between two commas. Split must undo join exactly,
// or header values would move to a neighbour's place.
TEST(FilingContainer, CommaText)
{
    EXPECT_EQ(joinCommaText({QStringLiteral("a"), QString(), QStringLiteral("b,c"), QStringLiteral("d\"e")}),
              QStringLiteral("a,,\"b,c\",\"d\"\"e\""));
    EXPECT_EQ(splitCommaText(u"a,,\"b,c\",\"d\"\"e\""),
              QStringList({QStringLiteral("a"), QString(), QStringLiteral("b,c"), QStringLiteral("d\"e")}));
    // Six commas make seven values. The empty ones at the end must be kept, because a header with
    // unset values still needs all seven.
    EXPECT_EQ(splitCommaText(u"1.0,x,,,,,").size(), 7);
    // Empty text gives no values at all, not one empty value.
    EXPECT_TRUE(splitCommaText(u"").isEmpty());
}

// Line breaks inside the check value, header and data fields, and around the last field, must not
// matter. Column 1 is the extreme case, with a break after each character.
TEST(FilingContainer, WrappedFieldsReadTheSame)
{
    const QByteArray sealed = seal(plainFiling());
    for (int column : {1, 7, 64, 76}) {
        const QList<QByteArray> f = sealed.split(',');
        const auto wrap = [&](const QByteArray& s) {
            return Base64::newLineAfterColumn(QString::fromLatin1(s), column).toLatin1();
        };
        // The check value was computed over the unwrapped text and is not renewed here, so the
        // reader has to drop the line breaks before it compares.
        const QByteArray wrapped = f[0] + ',' + wrap(f[1]) + ',' + wrap(f[2]) + ",\r\n" + wrap(f[3]) + "\r\n";
        EXPECT_EQ(open(wrapped), plainFiling()) << column;
    }
}

// Damage to the text is reported as a format error, while an intact container with a wrong
// password gets the password message. A bare "AES" also gets the container's message, so it is not
// tried as legacy data.
TEST(FilingContainer, ContainerFailures)
{
    const QByteArray sealed = seal(plainFiling());
    const QList<QByteArray> f = sealed.split(',');
    // Replaces one character with A, or with B where an A already stands, so the field always
    // changes yet remains valid Base64. The check value must then notice the change, since
    // decoding would not.
    const auto changed = [&](int field, int at) {
        QList<QByteArray> g = f;
        g[field][at] = g[field][at] == 'A' ? 'B' : 'A';
        return g.join(',');
    };
    const struct {
        QByteArray input;
        QString pw;
        const char* error;
    } cases[] = {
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
    // Computes the check value anew over the altered fields. The input thus passes the outer
    // check, and the errors below come from the layers behind it.
    const auto rebuilt = [](const QByteArray& header, const QByteArray& data) {
        return "AES," + crc32Text(header + ',' + data).toLatin1() + ',' + header + ',' + data;
    };
    // One bit is flipped in the decoded bytes and the result encoded again, so the Base64 stays
    // well formed and the change is found after decoding.
    QByteArray data = Base64::decode(QByteArrayView(f[3]));
    data[20] = static_cast<char>(data[20] ^ 1);
    EXPECT_EQ(openError(rebuilt(f[2], Base64::encodeToBytes(data))), QStringLiteral("密碼錯誤，解密失敗！"));
    EXPECT_EQ(openError(rebuilt(f[2], f[3] + "A")), QStringLiteral("密碼錯誤，解密失敗！"));
    EXPECT_EQ(openError(rebuilt(f[2], "")), QStringLiteral("密碼錯誤，解密失敗！"));
    // Valid Base64 of just three bytes, too short for a cipher block, so the header fails before
    // its values can be counted. The next case decrypts but has two values and gets the other
    // message.
    EXPECT_EQ(openError(rebuilt("QUJD", f[3])), QStringLiteral("Data is error!!"));
    const AesCipher headerKey(QStringLiteral("mirk19960823QPV512"));
    EXPECT_EQ(openError(rebuilt(headerKey.encryptStrToB64(QStringLiteral("1.0,x")).toLatin1(), f[3])),
              QStringLiteral("Data Header is error!!"));
}

// The first decryption fills the result, so the later emptiness is caused by the failure. Without
// the clearing, a caller that handles the exception could take the previous filing for the current
// one.
TEST(FilingContainer, FailedDecryptionEmptiesTheResult)
{
    FilingContainer c;
    c.decryptByBytes(seal(plainFiling()), kVan);
    ASSERT_FALSE(c.result().isEmpty());
    EXPECT_THROW(c.decryptByBytes(seal(plainFiling()), QStringLiteral("A23456780")), AesError);
    EXPECT_TRUE(c.result().isEmpty());
}

// The sealed size is plain length + 8 + n, a multiple of 16, with n from 1 to 16. The padding byte
// is the decimal count written as hex digits: sixteen bytes of 0x16, which is 22, and not of 0x10.
TEST(FilingContainer, LegacyPaddingMatchesTheSecondImplementation)
{
    // plain length -> padding count n: 55 gives one 0x01, 56 sixteen 0x16, 58 fourteen 0x14
    // (legacy_<length>.bin were written by make_fixtures.py).
    const struct {
        int plain;
        int n;
        bool fixture;
    } cases[] = {{55, 1, true}, {56, 16, true}, {58, 14, true}, {48, 8, false}, {62, 10, false}};
    for (const auto& c : cases) {
        const QByteArray sealed = seal(legacyPlain(c.plain), true);
        // For 55 this is 55+8+1 = 64. For 56 the sum 56+8 is already 64, so a full block of 16 is
        // added and the size is 80.
        EXPECT_EQ(sealed.size(), c.plain + 8 + c.n);
        const QString fixture = test::cryptoData(QStringLiteral("legacy_%1.bin").arg(c.plain));
        if (c.fixture) {
            EXPECT_EQ(sealed, test::readBytes(fixture)) << c.plain;
        }
        EXPECT_EQ(open(sealed), legacyPlain(c.plain)) << c.plain;
    }
}

// The size checks are told apart by their inputs: 47 is no multiple of 16, 32 is one but lies
// below 48, and 64 passes both, so its content is what gets refused. A wrong password and a
// changed byte share one message.
TEST(FilingContainer, LegacyFailures)
{
    const QByteArray sealed = seal(legacyPlain(60), true);
    QByteArray flipped = sealed;
    // 60 plain bytes seal to 60+8+12 = 80, so byte 30 lies well inside the data and the length
    // stays valid.
    flipped[30] = static_cast<char>(flipped[30] ^ 0x40);
    const struct {
        QByteArray input;
        QString pw;
        const char* error;
    } cases[] = {
        {legacyPlain(47), kVan, "Encry Data length error!!"},
        {legacyPlain(32), kVan, "Encry Data is not enough!!At least 48 bytes !!"},
        {sealed, QStringLiteral("12345"), "Password of length must At least 8 !!"},
        {sealed, QStringLiteral("A2345678X"), "Password or Data is error!!"},
        {flipped, kVan, "Password or Data is error!!"},
        {legacyPlain(64), kVan, "Password or Data is error!!"},
    };
    for (const auto& c : cases) EXPECT_EQ(openError(c.input, c.pw), QString::fromUtf8(c.error));

    FilingContainer writer;
    writer.legacyOnly = true;
    // 47 bytes are one short of the minimum for writing. The next call has exactly 48, passes that
    // check and is stopped by its seven-character password.
    EXPECT_EQ(errorOf([&] { writer.encryptByBytes(legacyPlain(47), kVan); }), QStringLiteral("Data is not enough!!"));
    EXPECT_EQ(errorOf([&] { writer.encryptByBytes(legacyPlain(48), QStringLiteral("1234567")); }),
              QStringLiteral("Password of length must At least 8 !!"));
}

// The refused passwords would pass if bytes were counted: three such characters are 6 bytes, and
// four are 8. With the added letters they are 5 characters in 8 bytes and 7 in 11, still one short
// of the minimums 6 and 8.
TEST(FilingContainer, PasswordLengthsCountCharactersNotCodePageBytes)
{
    // Each of these characters is two bytes in code page 950.
    const struct {
        bool legacy;
        QString pw;
        const char* error;
    } cases[] = {
        {false, QStringLiteral("中文字"), "Password of length must At least 6 !!"},
        {false, QStringLiteral("中文字ab"), "Password of length must At least 6 !!"},
        {true, QStringLiteral("中文字中"), "Password of length must At least 8 !!"},
        {true, QStringLiteral("中文字中abc"), "Password of length must At least 8 !!"},
    };
    for (const auto& c : cases) {
        const QByteArray plain = legacyPlain(60);
        FilingContainer writer;
        writer.legacyOnly = c.legacy;
        EXPECT_EQ(errorOf([&] { writer.encryptByBytes(plain, c.pw); }), QString::fromUtf8(c.error)) << c.pw.toStdString();
        // The data is sealed with the good password, so opening it fails on the length of the
        // given one, with the same message as sealing.
        EXPECT_EQ(openError(seal(plain, c.legacy), c.pw), QString::fromUtf8(c.error)) << c.pw.toStdString();
    }
    // Long enough in characters: sealed and opened again.
    for (const bool legacy : {false, true}) {
        FilingContainer writer;
        writer.legacyOnly = legacy;
        // Eight characters, exactly the legacy minimum, so the same password serves both forms.
        const QString pw = QStringLiteral("中文字中文字中文");
        writer.encryptByBytes(legacyPlain(60), pw);
        FilingContainer reader;
        reader.decryptByBytes(writer.result(), pw);
        EXPECT_EQ(reader.result(), legacyPlain(60)) << legacy;
    }
}

// The two switches take effect on the next call, so one object can go through all combinations.
// Their order matters, as each step relies on what the previous one left set.
TEST(FilingContainer, ChoosingTheForm)
{
    const QByteArray legacy = seal(legacyPlain(60), true);
    const QByteArray container = seal(legacyPlain(60));
    FilingContainer c;
    c.decryptByBytes(legacy, kVan); // falls back to the legacy form
    EXPECT_EQ(c.result(), legacyPlain(60));
    // Without the fallback, legacy data is judged as a container and gets the container's format
    // message.
    c.allowLegacy = false;
    EXPECT_EQ(errorOf([&] { c.decryptByBytes(legacy, kVan); }), QStringLiteral("格式錯誤，解密失敗！"));
    c.allowLegacy = true;
    c.legacyOnly = true;
    // With legacyOnly set, the leading AES no longer selects the container, and the legacy length
    // check answers instead.
    EXPECT_EQ(errorOf([&] { c.decryptByBytes(container + "x", kVan); }), QStringLiteral("Encry Data length error!!"));
    c.legacyOnly = false;
    EXPECT_EQ(errorOf([&] { c.decryptByBytes(container, kVan); }), QStringLiteral("(no error)"));

    // The buffers must be open for reading before the check. Two bytes are too few for the mark
    // and give false, not an error.
    QByteArray aes("AES,x"), ae("AE");
    QBuffer a(&aes), b(&ae);
    a.open(QIODevice::ReadOnly);
    b.open(QIODevice::ReadOnly);
    EXPECT_TRUE(FilingContainer::checkAESHeader(a));
    EXPECT_FALSE(FilingContainer::checkAESHeader(b));
}

// One object is reused for all steps, so the file names and the result seen at each point are
// those of the latest call.
TEST(FilingContainer, StreamsFilesAndNames)
{
    QTemporaryDir dir;
    const QString plainPath = dir.filePath(QStringLiteral("12345675.C01"));
    const QString sealedPath = dir.filePath(QStringLiteral("sealed.C01"));
    ASSERT_TRUE(test::writeBytes(plainPath, plainFiling()));
    FilingContainer c;
    c.encryptByFile(plainPath, kVan);
    c.saveToFile(sealedPath);
    EXPECT_EQ(c.getInputFileName(), plainPath);
    EXPECT_EQ(c.getOutputFileName(), sealedPath);

    QByteArray sealed = test::readBytes(sealedPath);
    QBuffer stream(&sealed);
    stream.open(QIODevice::ReadOnly);
    // A position in the middle must not matter: decryptByStream reads from the start and leaves
    // the stream at 0. Reading from byte 7 would lose the AES mark.
    stream.seek(7);
    c.decryptByStream(stream, kVan);
    EXPECT_EQ(stream.pos(), 0);
    EXPECT_EQ(c.result(), plainFiling());
    EXPECT_EQ(c.getString(), fromAnsi(plainFiling()));

    QByteArray saved("old contents that are longer");
    QBuffer out(&saved);
    out.open(QIODevice::ReadWrite);
    c.saveToStream(out);
    EXPECT_EQ(out.pos(), 0);
    // Asks just for the beginning, and so leaves open whether old bytes remain after a shorter
    // result.
    EXPECT_TRUE(saved.startsWith(plainFiling()));

    // Empty names are refused with a message of their own, whereas a name that leads to no file
    // raises IoError.
    EXPECT_EQ(errorOf([&] { c.decryptByFile(QString(), kVan); }), QStringLiteral("File Name is Empty!!"));
    EXPECT_EQ(errorOf([&] { c.saveToFile(QString()); }), QStringLiteral("File Name is Empty!!"));
    EXPECT_THROW(c.decryptByFile(dir.filePath(QStringLiteral("missing")), kVan), IoError);
}

// The target comes first and the source second in both decryptFiling and encryptFiling. Swapping
// them would aim the output at the chosen file.
TEST(FilingContainer, DecryptingAFilingWritesTheWorkingCopyOnlyOnSuccess)
{
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("12345675.C01"));
    const QString copy = dir.filePath(QStringLiteral("ORVC1"));
    ASSERT_TRUE(test::writeBytes(chosen, seal(plainFiling())));
    decryptFiling(copy, chosen, kVan);
    EXPECT_EQ(test::readBytes(copy), plainFiling());

    // The copy from the successful run has to go first, or the checks that no copy exists would
    // find the old one.
    QFile::remove(copy);
    EXPECT_EQ(errorOf([&] { decryptFiling(copy, chosen, QStringLiteral("A23456780")); }),
              QStringLiteral("密碼錯誤，解密失敗！"));
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_EQ(errorOf([&] { decryptFiling(copy, chosen, QStringLiteral("A2345")); }),
              QStringLiteral("Password of length must At least 6 !!"));
    EXPECT_FALSE(QFile::exists(copy));
    // The one entry left is the chosen file itself. Hidden files are listed too, so a leftover
    // temporary file with a dotted name would be counted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no stray temporary files";

    // The same path now holds the legacy form, so the same five-character password is measured
    // against 8 instead of 6.
    ASSERT_TRUE(test::writeBytes(chosen, seal(plainFiling(), true)));
    EXPECT_EQ(errorOf([&] { decryptFiling(copy, chosen, QStringLiteral("A2345")); }),
              QStringLiteral("Password of length must At least 8 !!"));
    decryptFiling(copy, chosen, kVan);
    EXPECT_EQ(test::readBytes(copy), plainFiling());

    const QString resealed = dir.filePath(QStringLiteral("resealed.C01"));
    encryptFiling(resealed, copy, kVan);
    EXPECT_TRUE(test::readBytes(resealed).startsWith("AES,"));
    // The copy already exists here, so decryptFiling has to accept an existing target.
    decryptFiling(copy, resealed, kVan);
    EXPECT_EQ(test::readBytes(copy), plainFiling());
}

TEST(FilingContainer, IsPlainFilingFile)
{
    QTemporaryDir dir;
    const QString ban = QStringLiteral("12345675");
    // For valid UTF-8 with at least three bars in the first line, the first field must equal the
    // BAN; with fewer bars the first 8 characters must. So "1234567|5" fails, as its first 8 are
    // "1234567|". Other bytes need fifteen leading digits that begin with the BAN. The literal
    // after the byte-order mark is split because a hex escape would swallow the digits that follow
    // it.
    const struct {
        QByteArray bytes;
        bool plain;
        const char* what;
    } cases[] = {
        {plainFiling(), true, "UTF-8 filing whose first line starts with the BAN"},
        {"12345675|a|b|c\r\n", true, "four fields, the first the BAN"},
        {"\xEF\xBB\xBF"
         "12345675|a|b|c\r\n",
         true, "byte-order mark skipped"},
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
        {"1234567\r\n", false, "7 digits: the line's CR LF is among the first 8 characters"},
        {"1234567\r", false, "a lone CR ends a line too"},
        // Longer than one read: the verdict still depends on every byte being UTF-8.
        {"12345675|0000001|1\r\n" + QByteArray(300000, 'x') + "\r\n", true, "valid after the head"},
        {"12345675|0000001|1\r\n" + QByteArray(300000, 'x') + "\xB4\r\n", false, "not UTF-8 far after the head"},
        {"12345675|0000001|1\r\n" + QByteArray(65535, 'x') + "\xE4\xB8\xAD", true, "a character across two reads"},
        {"12345675|0000001|1\r\n" + QByteArray(65536, 'x') + "\xE4\xB8", false, "a character cut by the end"},
        {"12345675" + QByteArray(300000, '|'), true, "a first line of bars only"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("f.C01"));
        ASSERT_TRUE(test::writeBytes(path, c.bytes));
        // The file and the in-memory variant must agree on each case, so a change to one has to be
        // made in the other.
        EXPECT_EQ(isPlainFiling(path, ban), c.plain) << c.what;
        EXPECT_EQ(isPlainFilingBytes(c.bytes, ban), c.plain) << c.what << " (in memory)";
    }
    // A file that cannot be found is simply not plain; no exception is raised.
    EXPECT_FALSE(isPlainFiling(dir.filePath(QStringLiteral("missing.C01")), ban));
    // The last line is followed by CR LF as well, with or without a break in the file.
    const QString shortBan = QStringLiteral("7639");
    // With four digits the added CR LF falls within the first 8 characters: "7639" is compared as
    // "7639" plus CR LF, which differs from the BAN. This BAN therefore never matches by that
    // rule.
    for (const QByteArray& bytes : {QByteArray("7639"), QByteArray("7639\r\n")}) {
        const QString path = dir.filePath(QStringLiteral("7639.C01"));
        ASSERT_TRUE(test::writeBytes(path, bytes));
        EXPECT_FALSE(isPlainFiling(path, shortBan)) << bytes.constData();
    }
    const QString sealed = dir.filePath(QStringLiteral("s.C01"));
    ASSERT_TRUE(test::writeBytes(sealed, seal(plainFiling(), true)));
    EXPECT_FALSE(isPlainFiling(sealed, ban));
}

TEST(FilingContainer, OversizedBase64FailsCleanly)
{
    // 100 MB of Base64 with a correct check value: decoded, decrypted, refused by the CRC.
    QTemporaryDir dir;
    // The header field comes from a real seal, so it opens normally and the refusal is caused by
    // the data alone.
    const QList<QByteArray> f = seal(plainFiling()).split(',');
    // The length is a multiple of 4, so it is complete Base64 without padding and decodes to
    // 78643200 bytes, itself a multiple of 16.
    const QByteArray data(100 * 1024 * 1024, 'A');
    const QByteArray body = f[2] + ',' + data;
    const QString chosen = dir.filePath(QStringLiteral("big.C01")), copy = dir.filePath(QStringLiteral("ORVC2"));
    ASSERT_TRUE(test::writeBytes(chosen, "AES," + crc32Text(body).toLatin1() + ',' + body));
    EXPECT_EQ(errorOf([&] { decryptFiling(copy, chosen, kVan); }), QStringLiteral("密碼錯誤，解密失敗！"));
    EXPECT_FALSE(QFile::exists(copy));
    // Three characters fewer leave a remainder of 1 when divided by 4, a length no Base64 text can
    // have.
    EXPECT_EQ(errorOf([&] { Base64::decode(QByteArrayView(data).first(data.size() - 3)); }),
              QStringLiteral("Wrong decoded message length"));
}
