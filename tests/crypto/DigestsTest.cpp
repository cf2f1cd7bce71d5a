/*
 * Pins down the digest, hexadecimal and Base64 helpers with known values and with pairs of
 * functions that must agree. The same bytes are hashed as text, array, stream and file, and
 * encoders are checked by decoding their output. Tables of input and expected result cover the odd
 * cases, with errorOf() turning a raised Error into its message. The stream tests also fix where
 * the stream stands afterwards, which differs between MD5 and CRC.
 */
#include "crypto/Digests.h"
#include "CryptoTestSupport.h"
#include "crypto/Base64.h"
#include "crypto/Crc32.h"
#include "platform/Error.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string_view>

using namespace quillon;

using test::errorOf;

TEST(Md5, KnownDigestsAsLowercaseText)
{
    const struct {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    };
    for (const auto& c : cases) EXPECT_EQ(md5Text(md5OfText(QString::fromLatin1(c.text))), QLatin1String(c.digest)) << c.text;
}

TEST(Md5, TextIsHashedInTheAnsiCodePage)
{
    // 測 is B4 FA in code page 950.
    EXPECT_EQ(md5OfText(QStringLiteral("測")), md5OfBytes(QByteArray("\xB4\xFA", 2)));
}

TEST(Md5, StreamDigestRestoresThePosition)
{
    QByteArray data(10000, 'x');
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(1234);
    // The digest covers all 10000 bytes although the stream stood at 1234, so the function goes
    // back to the start first and returns afterwards.
    EXPECT_EQ(md5OfStream(buffer), md5OfBytes(data));
    EXPECT_EQ(buffer.pos(), 1234);
}

TEST(Crc32, TextForms)
{
    EXPECT_EQ(Crc32::getCRC32ByStr(u"123456789"), QStringLiteral("CBF43926"));
    EXPECT_EQ(Crc32::getCRC32ByStr(u""), QStringLiteral("00000000"));
    // Leading zeros are kept: the CRC of "a" is e8b7be43, of "\x8a" starts with 0.
    EXPECT_EQ(crc32Text(QByteArrayView("a")), QStringLiteral("E8B7BE43"));
    // A number is taken as a finished CRC and only formatted, while a byte view is hashed first.
    EXPECT_EQ(crc32Text(quint32(0x00ABCDEF)), QStringLiteral("00ABCDEF"));
}

TEST(Crc32, FileAndStreamAgreeAndMissingFileIsZero)
{
    QTemporaryDir dir;
    QByteArray data(200000, Qt::Uninitialized);
    for (int i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 251);
    const QString path = dir.filePath(QStringLiteral("big.bin"));
    ASSERT_TRUE(test::writeBytes(path, data));

    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // The CRC also covers the stream from its start whatever the position, but unlike
    // md5OfStream() it leaves the stream at its end.
    buffer.seek(500);
    const QString fromStream = Crc32::getCRC32ByStream(buffer);
    EXPECT_TRUE(buffer.atEnd());
    EXPECT_EQ(Crc32::calcFileByName(path), fromStream);
    EXPECT_EQ(fromStream, crc32Text(data));
    // A missing file raises no error and gives the same text as empty input, so a caller can't
    // tell the two apart by the result.
    EXPECT_EQ(Crc32::calcFileByName(dir.filePath(QStringLiteral("missing"))), QStringLiteral("00000000"));
}

TEST(Hex, BothDirections)
{
    // The length is given because the data begins with a zero byte, which would end a plain C
    // string at once.
    EXPECT_EQ(hexText(QByteArrayView("\x00\xAB\x7f", 3)), QStringLiteral("00AB7F"));
    EXPECT_EQ(hexToBytes(u"00ab7F"), QByteArray("\x00\xAB\x7f", 3));
    // An odd number of digits and a character that is no digit share one message.
    EXPECT_EQ(errorOf([] { hexToBytes(u"ABC"); }), QStringLiteral("Invalid hexadecimal text"));
    EXPECT_EQ(errorOf([] { hexToBytes(u"G0"); }), QStringLiteral("Invalid hexadecimal text"));
}

TEST(Base64, Encode)
{
    EXPECT_EQ(Base64::encode(QByteArrayView("ab"), true), QStringLiteral("YWI="));
    EXPECT_EQ(Base64::encode(QByteArrayView("ab"), false), QStringLiteral("YWI"));
    EXPECT_EQ(Base64::encode(QByteArrayView("a"), true), QStringLiteral("YQ=="));
    EXPECT_EQ(Base64::encode(QByteArrayView("abc"), true), QStringLiteral("YWJj"));
    EXPECT_EQ(Base64::encode(QByteArrayView(""), true), QString());
    // 256 bytes are 85 groups of three and one byte over, so the comparison with Qt also covers
    // the padded tail and shows that padding is the default.
    const QByteArray all = [] {
        QByteArray b;
        for (int i = 0; i < 256; ++i) b.append(char(i));
        return b;
    }();
    EXPECT_EQ(Base64::encode(all), QString::fromLatin1(all.toBase64()));
}

TEST(Base64, DecodeTolerances)
{
    const struct {
        const char16_t* text;
        // A view with its own length, since one expected result contains zero bytes.
        std::string_view bytes;
    } cases[] = {
        {u"YWJjZA==", "abcd"},
        {u"YWJjZA", "abcd"},
        {u"  YWJjZA==\t\r\n", "abcd"},
        {u"YWJj\r\nZA==", "abcd"},
        {u"YW\nJjZA", "abcd"},
        {u"YWI=", "ab"},
        {u"YWI", "ab"},
        {u"", ""},
        {u" \r\n ", ""},
        // "=" in the last two places of an inner group stands for zero bits.
        {u"QQ==QUJD", std::string_view("A\0\0ABC", 6)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Base64::decode(QStringView(c.text)), QByteArray(c.bytes.data(), qsizetype(c.bytes.size())))
            << QString::fromUtf16(c.text).toStdString();
}

TEST(Base64, DecodeFailures)
{
    // The length is judged before the characters: "YW Jj" has five and fails on length, while "YW
    // Jj ZA" has eight, passes that test and fails on the blank. Line breaks inside the text are
    // not counted, as DecodeTolerances shows, but blanks and tabs are.
    const struct {
        const char16_t* text;
        const char* error;
    } cases[] = {
        {u"YWJjZ", "Wrong decoded message length"},          {u"Y", "Wrong decoded message length"},
        {u"YWJ=Z", "Wrong decoded message length"},          {u"YWI==", "Wrong decoded message length"},
        {u"YW Jj", "Wrong decoded message length"}, // the inner blank counts: five characters
        {u"YW Jj ZA", "Wrong character in decoded message"}, {u"YW\tJ", "Wrong character in decoded message"},
        {u"Y=JjZA==", "Wrong character in decoded message"}, {u"YWJj測A", "Wrong character in decoded message"},
        {u"====", "Wrong character in decoded message"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf([&] { Base64::decode(QStringView(c.text)); }), QString::fromUtf8(c.error))
            << QString::fromUtf16(c.text).toStdString();
}

TEST(Base64, DecodeUndoesEncodeForEveryTailLength)
{
    QByteArray data;
    // Lengths 0 to 39 meet all three remainders of a division by three, each with and without
    // padding.
    for (int n = 0; n < 40; ++n) {
        EXPECT_EQ(Base64::decode(QStringView(Base64::encode(data, true))), data);
        EXPECT_EQ(Base64::decode(QStringView(Base64::encode(data, false))), data);
        data.append(static_cast<char>(n * 37));
    }
}

TEST(Base64, NewLineAfterColumn)
{
    // Breaks go between the lines only: eight characters at column 3 give 3, 3 and 2, and six give
    // two full lines with no break at the end. A column of zero or less leaves the text as it is.
    EXPECT_EQ(Base64::newLineAfterColumn(QStringLiteral("ABCDEFGH"), 3), QStringLiteral("ABC\r\nDEF\r\nGH"));
    EXPECT_EQ(Base64::newLineAfterColumn(QStringLiteral("ABCDEF"), 3), QStringLiteral("ABC\r\nDEF"));
    EXPECT_EQ(Base64::newLineAfterColumn(QStringLiteral("ABCDEF"), 0), QStringLiteral("ABCDEF"));
    EXPECT_EQ(Base64::newLineAfterColumn(QStringLiteral("ABCDEF"), -2), QStringLiteral("ABCDEF"));
}
