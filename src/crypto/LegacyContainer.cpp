/*
 * Encrypts and decrypts byte data with an XOR chain keyed by two MD5 digests of the password,
 * taking input from files, strings, byte arrays or streams. Each public entry hands its input as a
 * QIODevice to doEncrypt or doDecrypt, which read it whole and pass it to encryptLegacy or
 * decryptLegacy. The output lands in m_result, which the save methods and getString read, so a run
 * has to come first. These two routines assign m_result as their last step, so a run that throws
 * leaves the previous result in place.
 */
#include "crypto/LegacyContainer.h"

#include "crypto/AnsiText.h"
#include "crypto/CryptoSettings.h"
#include "crypto/Digests.h"
#include "crypto/FileIo.h"
#include "platform/AnsiCodec.h"
#include "platform/Error.h"
#include "platform/FileTexts.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>

namespace quillon {
namespace {

constexpr qsizetype kBlock = 16;
constexpr qsizetype kMinimum = 48;
constexpr qsizetype kCrcText = 8;

[[noreturn]] void fail(const char* text)
{
    throw AesError(QString::fromUtf8(text));
}

void xorInto(char* target, const MD5Digest& key)
{
    for (qsizetype i = 0; i < kBlock; ++i) target[i] = static_cast<char>(target[i] ^ static_cast<char>(key[size_t(i)]));
}

void xorInto(char* target, const char* other)
{
    for (qsizetype i = 0; i < kBlock; ++i) target[i] = static_cast<char>(target[i] ^ other[i]);
}

struct LegacyKeys {
    MD5Digest k1, k2;
};

// Both keys depend on the password's code page bytes, so the same characters under another code
// page can give other keys.
LegacyKeys legacyKeys(const QString& pw)
{
    const QByteArray salt = detail::ansiBytes(crypto_settings::legacySalt());
    QByteArray bytes = detail::ansiBytes(pw);
    LegacyKeys keys{md5OfBytes(bytes + salt), {}};
    // Reverses bytes, not characters: a character of two bytes ends up with them swapped.
    std::reverse(bytes.begin(), bytes.end());
    keys.k2 = md5OfBytes(bytes + salt);
    return keys;
}

// Odd positions counted from 1 are blocks 0, 2, 4, ... counted from 0.
void toggleOddBlocks(QByteArray& data, const MD5Digest& k2)
{
    // XOR is its own inverse, so the same call applies and removes k2. The size must be a multiple
    // of 16, or the last step would run past the end. With 64 bytes it touches offsets 0 and 32.
    char* p = data.data();
    for (qsizetype b = 0; b * kBlock < data.size(); b += 2) xorInto(p + b * kBlock, k2);
}

} // namespace

QByteArray LegacyContainer::readWhole(QIODevice& stream)
{
    if (!stream.isSequential()) stream.seek(0);
    QByteArray all = stream.readAll();
    // A sequential device has no total size to compare with, so a short read can be noticed only
    // on a seekable one.
    if (!stream.isSequential() && all.size() != stream.size()) throw StreamError(QStringLiteral("Stream read error"));
    return all;
}

// The member pointer names a virtual method, so the call still reaches a subclass's override.
void LegacyContainer::runOnFile(const QString& name, Operation operation, const QString& password)
{
    if (name.isEmpty()) fail("File Name is Empty!!");
    QFile file(name);
    detail::openForReading(file);
    (this->*operation)(file, password);
}

void LegacyContainer::runOnBytes(const QByteArray& data, Operation operation, const QString& password)
{
    // QBuffer wants a non-const array; the copy shares its storage with data until one of them is
    // modified.
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    (this->*operation)(buffer, password);
}

void LegacyContainer::runOnStream(QIODevice& stream, Operation operation, const QString& password)
{
    // The destructor rewinds on normal return and while an exception passes through alike.
    struct Rewind {
        QIODevice& s;
        ~Rewind()
        {
            if (!s.isSequential()) s.seek(0);
        }
    } rewind{stream};
    (this->*operation)(stream, password);
}

void LegacyContainer::decryptByFile(const QString& FilePathWithName, const QString& password)
{
    runOnFile(FilePathWithName, &LegacyContainer::doDecrypt, password);
}
void LegacyContainer::decryptByString(const QString& data, const QString& password)
{
    runOnBytes(detail::ansiBytes(data), &LegacyContainer::doDecrypt, password);
}
void LegacyContainer::decryptByBytes(const QByteArray& data, const QString& password)
{
    runOnBytes(data, &LegacyContainer::doDecrypt, password);
}
void LegacyContainer::decryptByStream(QIODevice& Stream, const QString& password)
{
    runOnStream(Stream, &LegacyContainer::doDecrypt, password);
}

void LegacyContainer::encryptByFile(const QString& FilePathWithName, const QString& password)
{
    runOnFile(FilePathWithName, &LegacyContainer::doEncrypt, password);
    // Reached only when encryption succeeded, so a failed run keeps the earlier name.
    m_inputFileName = FilePathWithName;
}

void LegacyContainer::encryptByString(const QString& data, const QString& password)
{
    runOnBytes(detail::ansiBytes(data), &LegacyContainer::doEncrypt, password);
}
void LegacyContainer::encryptByBytes(const QByteArray& data, const QString& password)
{
    runOnBytes(data, &LegacyContainer::doEncrypt, password);
}
void LegacyContainer::encryptByStream(QIODevice& Stream, const QString& password)
{
    runOnStream(Stream, &LegacyContainer::doEncrypt, password);
}

void LegacyContainer::saveToFile(const QString& FileName)
{
    if (FileName.isEmpty()) fail("File Name is Empty!!");
    OutputFile file(FileName);
    detail::openForWriting(file);
    // A file that cannot be written (a full disk) is an input/output failure naming it, not a
    // failed decryption; the old file stays as it was.
    if (!file.write(m_result) || !file.commit()) throw IoError(cannotWriteFileText(FileName));
    m_outputFileName = FileName;
}

void LegacyContainer::saveToStream(QIODevice& Stream)
{
    Stream.seek(0);
    const qint64 written = Stream.write(m_result);
    // Rewinds before the length check, so a short write also leaves the position at 0.
    Stream.seek(0);
    if (written != m_result.size()) throw StreamError(QStringLiteral("Stream write error"));
}

QString LegacyContainer::getString() const
{
    return fromAnsi(m_result);
}

void LegacyContainer::doEncrypt(QIODevice& stream, const QString& password)
{
    encryptLegacy(readWhole(stream), password);
}

void LegacyContainer::doDecrypt(QIODevice& stream, const QString& password)
{
    decryptLegacy(readWhole(stream), password);
}

void LegacyContainer::encryptLegacy(const QByteArray& plain, const QString& password)
{
    if (plain.size() < kMinimum) fail("Data is not enough!!");
    if (password.size() < 8) fail("Password of length must At least 8 !!"); // characters, not code page bytes

    QByteArray m = plain + crc32Text(plain).toLatin1();
    // n is never 0: a full last block gets 16 more bytes. 50 plain bytes plus 8 of CRC text make
    // 58, so n is 6 and the byte 0x06; 56 plain bytes make 64, so n is 16 and the byte 0x16.
    const int n = int(kBlock - m.size() % kBlock);
    m.append(n, static_cast<char>(16 * (n / 10) + n % 10));

    const LegacyKeys keys = legacyKeys(password);
    // The IV is not stored. It digests everything after the first block, CRC text and padding
    // included, and must be taken before the chaining overwrites those blocks.
    const MD5Digest iv = md5OfBytes(QByteArrayView(m).sliced(kBlock));
    char* p = m.data();
    xorInto(p, iv);
    xorInto(p, keys.k1);
    for (qsizetype b = kBlock; b < m.size(); b += kBlock) {
        xorInto(p + b, p + b - kBlock);
        xorInto(p + b, keys.k1);
    }
    // Comes after the loop because each block is chained to its predecessor as it was before k2
    // went in; decryption therefore removes k2 first.
    toggleOddBlocks(m, keys.k2);
    m_result = m;
}

void LegacyContainer::decryptLegacy(QByteArray sealed, const QString& password)
{
    // Empty input passes this test, since 0 is a multiple of 16, and is refused by the minimum
    // below.
    if (sealed.size() % kBlock != 0) fail("Encry Data length error!!");
    if (sealed.size() < kMinimum) throw AesError(QStringLiteral("Encry Data is not enough!!At least %1 bytes !!").arg(kMinimum));
    if (password.size() < 8) fail("Password of length must At least 8 !!"); // characters, not code page bytes

    const LegacyKeys keys = legacyKeys(password);
    QByteArray m = std::move(sealed);
    toggleOddBlocks(m, keys.k2);
    // Back to front, so each block still sees the cipher block before it.
    char* mp = m.data();
    for (qsizetype b = m.size() - kBlock; b >= kBlock; b -= kBlock) {
        xorInto(mp + b, mp + b - kBlock);
        xorInto(mp + b, keys.k1);
    }
    // Blocks from the second on are plain again without the IV, so it can be recomputed from them
    // to open the first block. The padding must still be attached, as it was part of the digest.
    const MD5Digest iv = md5OfBytes(QByteArrayView(m).sliced(kBlock));
    xorInto(mp, iv);
    xorInto(mp, keys.k1);

    // The padding byte spells its count in decimal hex digits (0x16 is 16).
    const auto last = static_cast<unsigned char>(m.back());
    const int hi = last >> 4, lo = last & 15;
    if (hi > 9 || lo > 9) fail("Password or Data is error!!");
    const qsizetype n = hi * 10 + lo;
    // Two decimal digits can spell up to 99, so this bound keeps at least the 8 bytes of CRC text
    // and the slice below never starts before the data. With 64 bytes, n may be at most 56.
    if (n > m.size() - kCrcText) fail("Password or Data is error!!");
    m.truncate(m.size() - n);
    const QByteArrayView stored = QByteArrayView(m).sliced(m.size() - kCrcText);
    const QByteArrayView plain = QByteArrayView(m).first(m.size() - kCrcText);
    // A wrong password shows up here or in the padding tests above, with the same message, so
    // callers cannot tell it from damaged data.
    if (crc32Text(plain).toLatin1() != stored) fail("Password or Data is error!!");
    m.truncate(m.size() - kCrcText);
    m_result = m;
}

} // namespace quillon
