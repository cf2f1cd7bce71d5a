/*
 * Checks a password-based AES cipher in CBC mode through each form it offers: byte arrays, text as
 * hex or Base64, devices and files. The byte-array encrypt is the reference: the text, stream and
 * file tests compare their results with it, while stored answers and the openssl command line
 * vouch for encrypt itself. Key and IV depend on the password alone, so equal input gives equal
 * ciphertext and exact bytes can be compared. Error cases go through errorOf, which turns a thrown
 * error into its message.
 */
#include "crypto/AesCipher.h"
#include "CryptoTestSupport.h"
#include "crypto/Base64.h"
#include "crypto/Digests.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quillon;
using test::errorOf;

namespace {

// Byte i holds i modulo 256, so a shorter result is always a prefix of a longer one.
QByteArray counting(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i) b[i] = static_cast<char>(i);
    return b;
}

// A device whose size promises more than it can deliver, or that refuses writes.
class BrokenDevice : public QIODevice {
public:
    BrokenDevice(qint64 size, qint64 readable) : m_size(size), m_readable(readable) { open(QIODevice::ReadWrite); }
    qint64 size() const override { return m_size; }

protected:
    // Delivers 'x' up to m_readable and then 0, while size() keeps its promise: (64, 20) announces
    // 64 bytes and yields 20.
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = std::min(max, m_readable - pos());
        if (n <= 0) return 0;
        std::fill(data, data + n, 'x');
        return n;
    }
    // -1 is how a QIODevice reports a failed write.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 m_size, m_readable;
};

} // namespace

TEST(AESCrypto, LengthsOfCipherText)
{
    const AesCipher aes(QStringLiteral("grovelint"));
    // A full block gains a whole block of padding, 16 to 32, while 15 bytes need just one more.
    // Empty input is the exception and stays empty both ways.
    EXPECT_EQ(aes.encrypt(counting(16)).size(), 32);
    EXPECT_EQ(aes.encrypt(counting(15)).size(), 16);
    EXPECT_TRUE(aes.encrypt(QByteArray()).isEmpty());
    EXPECT_TRUE(aes.decrypt(QByteArray()).isEmpty());
}

TEST(AESCrypto, RoundTripForEveryLengthUpTo48)
{
    const AesCipher aes(QStringLiteral("A23456789"));
    // Three blocks' worth of lengths meets every remainder and each exact multiple of 16.
    for (int n = 0; n <= 48; ++n) EXPECT_EQ(aes.decrypt(aes.encrypt(counting(n))), counting(n)) << n;
}

TEST(AESCrypto, WrongPasswordGivesNoErrorAndBadLengthDoes)
{
    const AesCipher right(QStringLiteral("A23456789")), wrong(QStringLiteral("B23456789"));
    const QByteArray sealed = right.encrypt(counting(40));
    // 40 bytes are sealed as 48. The wrong key yields noise whose last byte decides how much is
    // cut, 1 to 16 bytes, so 32 to 48 remain and only the first 32 can be compared.
    const QByteArray garbage = wrong.decrypt(sealed);
    EXPECT_LE(garbage.size(), 48);
    EXPECT_GE(garbage.size(), 32);
    EXPECT_NE(garbage.left(32), counting(32));
    EXPECT_EQ(errorOf([&] { right.decrypt(counting(17)); }), QStringLiteral("Invalid buffer size for decryption"));
    EXPECT_THROW(right.decrypt(counting(17)), AesError);
}

TEST(AESCrypto, LastBlockRule)
{
    // Encrypt raw blocks whose last byte is chosen, then see what decryption keeps.
    const AesCipher aes(QStringLiteral("grovelint"));
    // A last byte from 1 to 16 is the number of bytes to drop: 5 keeps 27 of 32. Any other value
    // drops the whole last block and keeps 16. The bytes before it are not checked as padding:
    // with 5 they are still 27 to 30 from counting.
    const struct {
        unsigned char last;
        int kept;
    } cases[] = {{1, 31}, {16, 16}, {5, 27}, {0, 16}, {17, 16}, {0xFF, 16}};
    for (const auto& c : cases) {
        QByteArray plain = counting(32);
        plain[31] = static_cast<char>(c.last);
        // Sealing plain + a full padding block, then dropping that block, gives the raw CBC of plain.
        const QByteArray raw = aes.encrypt(plain).left(32);
        // In CBC a block depends only on the ones before it, so dropping the last leaves the first
        // 32 bytes decryptable as they are.
        EXPECT_EQ(aes.decrypt(raw), plain.left(c.kept)) << int(c.last);
    }
}

TEST(AESCrypto, DeterministicAcrossObjects)
{
    const AesCipher a(QStringLiteral("Tulip#Key11")), b(QStringLiteral("Tulip#Key11"));
    EXPECT_EQ(a.encryptStrToHex(QStringLiteral("OrchardLamp#14")), b.encryptStrToHex(QStringLiteral("OrchardLamp#14")));
    // The fixed value pins the key derivation and padding as well: two objects that were wrong in
    // the same way would still agree with each other.
    EXPECT_EQ(a.encryptStrToHex(QStringLiteral("abc")), QStringLiteral("B44E4A44A0754418F59AF00CEF48DC80"));
}

TEST(AESCrypto, KeyIsTheHexTextOfTheDigest)
{
    AesCipher aes;
    aes.setPassword(QStringLiteral("Tulip#Key11"));
    EXPECT_EQ(aes.password(), QStringLiteral("Tulip#Key11"));
    // The digest's 32 hex digits, taken as characters, are the 32 bytes of an AES-256 key. Upper
    // case matters, since other letters would be another key.
    EXPECT_EQ(aes.aesKey(), md5Text(md5OfText(QStringLiteral("Tulip#Key11GlimmerOakField"))).toUpper());
    EXPECT_EQ(aes.aesKey(), QStringLiteral("0E5FACD3C1854453ECFF930B3103D584"));
    EXPECT_EQ(aes.aesIV(), QStringLiteral("88EF07AA24D1911362EE5C8249AFA998"));
}

// aes_known_answers.txt was written by make_fixtures.py through the openssl command line.
TEST(AESCrypto, KnownAnswersFromTheFixtureGenerator)
{
    QFile file(test::cryptoData(QStringLiteral("aes_known_answers.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int lines = 0;
    while (!file.atEnd()) {
        // The fields are password, plain bytes, ciphertext, key and IV. Single spaces part them,
        // so a password in the fixture cannot contain one. The IV comes last and carries the line
        // end, hence the trim below.
        const QStringList parts = QString::fromLatin1(file.readLine()).split(QLatin1Char(' '));
        ASSERT_EQ(parts.size(), 5);
        // A lone "-" stands for empty bytes.
        const auto hex = [](const QString& s) { return s == QLatin1String("-") ? QByteArray() : hexToBytes(s); };
        const AesCipher aes(parts[0]);
        EXPECT_EQ(aes.encrypt(hex(parts[1])), hex(parts[2])) << parts[0].toStdString();
        EXPECT_EQ(aes.decrypt(hex(parts[2])), hex(parts[1]));
        EXPECT_EQ(aes.aesKey(), parts[3]);
        EXPECT_EQ(aes.aesIV(), parts[4].trimmed());
        ++lines;
    }
    // Without this an empty fixture would pass, as the loop would check nothing.
    EXPECT_GT(lines, 0);
}

// The same check run live against the openssl command line.
TEST(AESCrypto, AgreesWithOpensslCommandLine)
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty()) GTEST_SKIP() << "openssl not installed";
    const AesCipher aes(QStringLiteral("A23456789"));
    const QByteArray plain = QByteArray("Line one|12345675\r\n").repeated(7);
    QByteArray padded = plain;
    // The plain text is 19 * 7 = 133 bytes, 5 over a multiple of 16, so 11 bytes of value 11 bring
    // it to 144. With -nopad openssl adds none itself, and the padding rule is stated here.
    const int n = 16 - plain.size() % 16;
    padded.append(n, static_cast<char>(n));
    QProcess process;
    // -K expects hex, so the key's 32 characters are turned into 64 digits. The IV is already the
    // hex of its 16 bytes and goes in unchanged.
    process.start(openssl, {QStringLiteral("enc"), QStringLiteral("-aes-256-cbc"), QStringLiteral("-nopad"),
                            QStringLiteral("-nosalt"), QStringLiteral("-K"), QString::fromLatin1(aes.aesKey().toLatin1().toHex()),
                            QStringLiteral("-iv"), aes.aesIV()});
    ASSERT_TRUE(process.waitForStarted());
    process.write(padded);
    // openssl reads until its input ends; left open, the process would not finish.
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished());
    EXPECT_EQ(aes.encrypt(plain), process.readAllStandardOutput());
}

TEST(AESCrypto, TextBase64AndHexForms)
{
    const AesCipher aes(QStringLiteral("grovelint"));
    const QString text = QStringLiteral("北區國稅局,001");
    EXPECT_EQ(aes.encryptStrToBytes(text), aes.encrypt(text.toUtf8()));
    EXPECT_EQ(aes.encryptStrToB64(text), Base64::encode(aes.encryptStrToBytes(text)));
    EXPECT_EQ(aes.decryptB64ToStr(aes.encryptStrToB64(text)), text);
    EXPECT_EQ(aes.decryptHexToStr(aes.encryptStrToHex(text)), text);
    // A byte-order mark in the plain bytes selects their encoding.
    const QByteArray utf16 = QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    // The UTF-16 units are copied in host order, which matches the FF FE mark on a little-endian
    // machine.
    EXPECT_EQ(aes.decryptHexToStr(hexText(aes.encrypt(utf16))), text);
    // Decrypted bytes that are not UTF-8 fail as text.
    EXPECT_NE(errorOf([&] { aes.decryptB64ToStr(Base64::encode(aes.encrypt(QByteArray("\xFF\xFE\xFD")))); }),
              QStringLiteral("(no error)"));
    // The Base64 error comes through unchanged, before any decryption.
    EXPECT_EQ(errorOf([&] { aes.decryptB64ToStr(u"abc!"); }), QStringLiteral("Wrong character in decoded message"));
}

TEST(AESCrypto, StreamsEncryptFromStartAndDecryptFromPosition)
{
    const AesCipher aes(QStringLiteral("grovelint"));
    QByteArray plain = counting(200000);
    QBuffer in(&plain);
    in.open(QIODevice::ReadOnly);
    // Encryption must ignore this position and take all 200000 bytes. The Base64 call further down
    // finds the input already read and must start over too.
    in.seek(999);
    QByteArray sealed("HEAD");
    QBuffer out(&sealed);
    out.open(QIODevice::ReadWrite);
    // Output starts where the device stands, so HEAD survives in front of the ciphertext.
    out.seek(4);
    aes.encryptStream(in, out);
    EXPECT_EQ(sealed.mid(4), aes.encrypt(plain));
    EXPECT_EQ(aes.encryptStreamToB64(in), Base64::encode(aes.encrypt(plain)));

    // Decryption reads from the current position, which is the end after writing. Going back to 4
    // skips HEAD, which is no ciphertext.
    out.seek(4);
    QByteArray back;
    QBuffer backOut(&back);
    backOut.open(QIODevice::WriteOnly);
    aes.decryptStream(out, backOut);
    EXPECT_EQ(back, plain);

    QByteArray viaB64;
    QBuffer b64Out(&viaB64);
    b64Out.open(QIODevice::WriteOnly);
    aes.decryptB64ToStream(QStringView(Base64::encode(sealed.mid(4))), b64Out);
    EXPECT_EQ(viaB64, plain);
}

TEST(AESCrypto, StreamFailures)
{
    const AesCipher aes(QStringLiteral("grovelint"));
    QByteArray sink;
    QBuffer out(&sink);
    out.open(QIODevice::WriteOnly);
    // 64 is a multiple of 16, so the length is acceptable and only the missing bytes can cause the
    // error.
    BrokenDevice shortRead(64, 20);
    EXPECT_EQ(errorOf([&] { aes.encryptStream(shortRead, out); }), QStringLiteral("Stream read error"));
    BrokenDevice shortDecrypt(64, 20);
    EXPECT_EQ(errorOf([&] { aes.decryptStream(shortDecrypt, out); }), QStringLiteral("Stream read error"));
    // All 63 bytes can be read here, which leaves the length as the sole cause.
    BrokenDevice oddSize(63, 63);
    EXPECT_EQ(errorOf([&] { aes.decryptStream(oddSize, out); }), QStringLiteral("Invalid buffer size for decryption"));
    QByteArray plain = counting(10);
    QBuffer in(&plain);
    in.open(QIODevice::ReadOnly);
    BrokenDevice noWrite(0, 0);
    EXPECT_EQ(errorOf([&] { aes.encryptStream(in, noWrite); }), QStringLiteral("Stream write error"));
}

TEST(AESCrypto, Files)
{
    QTemporaryDir dir;
    const AesCipher aes(QStringLiteral("grovelint"));
    const QString plainPath = dir.filePath(QStringLiteral("p.txt")), sealedPath = dir.filePath(QStringLiteral("s.bin")),
                  backPath = dir.filePath(QStringLiteral("b.txt"));
    ASSERT_TRUE(test::writeBytes(plainPath, counting(1000)));
    EXPECT_TRUE(aes.encryptFile(plainPath, sealedPath));
    // The file holds the bare ciphertext, with no header around it.
    EXPECT_EQ(test::readBytes(sealedPath), aes.encrypt(counting(1000)));
    EXPECT_TRUE(aes.decryptFile(sealedPath, backPath));
    EXPECT_EQ(test::readBytes(backPath), counting(1000));

    const QString missing = dir.filePath(QStringLiteral("none"));
    EXPECT_EQ(errorOf([&] { aes.encryptFile(missing, backPath); }), QStringLiteral("File not found:") + missing);
    EXPECT_EQ(errorOf([&] { aes.decryptFile(missing, backPath); }), QStringLiteral("File not found:") + missing);
    // A failed decryption leaves no new output and keeps an old one.
    ASSERT_TRUE(test::writeBytes(sealedPath, counting(33)));
    EXPECT_EQ(errorOf([&] { aes.decryptFile(sealedPath, backPath); }), QStringLiteral("Invalid buffer size for decryption"));
    // The old content is the result of the good decryption above. Both calls with a missing source
    // named this file too, so the check covers them as well.
    EXPECT_EQ(test::readBytes(backPath), counting(1000));
}
