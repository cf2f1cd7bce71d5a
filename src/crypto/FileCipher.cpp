/*
 * Seals and opens whole files, streams or byte arrays under a password, with a check block in
 * front that tells a wrong password from a right one. Each public operation runs inside guarded,
 * validates its settings, reads its input completely, transforms it in encryptMemory or
 * decryptMemory, and writes only when that has succeeded. Both transformations call applyKind
 * before computeDigests, because the first sets the m_dataHead that the second digests. The
 * password, head and digests are members shared by these steps, and guarded clears them at the end
 * when clearPassword is set.
 */
#include "crypto/FileCipher.h"

#include "crypto/CryptoSettings.h"
#include "crypto/FileIo.h"
#include "platform/AnsiCodec.h"
#include "platform/Error.h"
#include "platform/FileTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

namespace quillon {
namespace {

// Length of an MD5 digest as well as of a body piece; xorBlock indexes both digests up to it.
constexpr qsizetype kBlock = 16;
constexpr qsizetype kCrcText = 8;

[[noreturn]] void fail(const char* text)
{
    throw StreamError(QString::fromUtf8(text));
}

QByteArray xorBlock(const MD5Digest& a, const MD5Digest& b)
{
    QByteArray out(kBlock, Qt::Uninitialized);
    for (qsizetype i = 0; i < kBlock; ++i) out[i] = static_cast<char>(a[size_t(i)] ^ b[size_t(i)]);
    return out;
}

// The ctCBC body: every 16-byte piece combined with the password digest.
QByteArray xorPieces(QByteArrayView data, const MD5Digest& key)
{
    QByteArray out = data.toByteArray();
    char* p = out.data();
    // The digest repeats every 16 bytes, so byte 17 meets key[1]. Applying the same xor again
    // restores the data, which is why sealing and opening share this function.
    for (qsizetype i = 0; i < out.size(); ++i) p[i] = static_cast<char>(p[i] ^ static_cast<char>(key[size_t(i % kBlock)]));
    return out;
}

QByteArray readAll(QIODevice& device)
{
    if (!device.isSequential()) device.seek(0);
    QByteArray all = device.readAll();
    // readAll() returns what it got even after an error, so a short result is caught by its size.
    // A sequential device has no total size to compare with.
    if (!device.isSequential() && all.size() != device.size()) fail("Stream read error");
    return all;
}

} // namespace

// A fresh component has a password already; once an operation has cleared it, the caller must set
// it again before the next.
FileCipher::FileCipher() : password(crypto_settings::fileCipherDefaultPassword()) {}

QString FileCipher::getMD5(const QString& S)
{
    return md5Text(md5OfText(S));
}

// The return type is deduced, so this definition must stay above its callers.
template <typename F>
auto FileCipher::guarded(F&& operation)
{
    // The destructor runs on return and on an exception alike, after the result has been built.
    // m_crc is left alone, so CRC() still answers afterwards, while the digest getters then show
    // zeros.
    struct After {
        FileCipher& e;
        ~After()
        {
            if (e.clearPassword) e.clearSecrets();
        }
    } after{*this};
    return operation();
}

void FileCipher::clearSecrets()
{
    password.clear();
    m_dataHead.clear();
    m_headDigest.fill(0);
    m_pwDigest.fill(0);
}

void FileCipher::checkFileProperties(Direction) const
{
    if (sourceFile.isEmpty()) fail("來源檔案不可以空白!!");
    if (destinationFile.isEmpty()) fail("目的檔案不可以空白!!");
    // Tested here so that a missing source gives this text instead of the IoError of
    // openForReading.
    if (!QFileInfo::exists(sourceFile)) fail("來源檔案不存在!!");
}

void FileCipher::checkPasswords(Direction direction) const
{
    // For this kind the password serves only as the data head, and encryption accepts it empty;
    // decryption does not.
    if (direction == Direction::Encrypt && kind == DataFileKind::Kind0) return;
    if (kind == DataFileKind::DEF && dataHead.isEmpty()) fail("TAX選擇DEF表示自訂HEAD，HeadPw不可以空白!!");
    if (password.isEmpty()) fail("密碼不可以空白!!");
}

// Sets the data head for the kind and returns the password the cipher uses.
QString FileCipher::applyKind()
{
    // Kind0 and Kind6 put the caller's password into the head and encrypt under a configured one;
    // the other kinds encrypt under the caller's. Kinds 1, 2, 4 and 5 share the common head.
    switch (kind) {
    case DataFileKind::Kind0: m_dataHead = password; return crypto_settings::fileCipherPasswordKind0();
    case DataFileKind::Kind3: m_dataHead = crypto_settings::fileCipherHeadKind3(); return password;
    case DataFileKind::Kind6: m_dataHead = password; return crypto_settings::fileCipherPasswordKind6();
    case DataFileKind::DEF: m_dataHead = dataHead; return password;
    default: m_dataHead = crypto_settings::fileCipherCommonHead(); return password;
    }
}

void FileCipher::computeDigests(DataFileCipherKind type, const QString& password, AesCipher& aes)
{
    if (type == DataFileCipherKind::Cbc) {
        m_pwDigest = md5OfText(password);
        m_headDigest = md5OfText(m_dataHead);
        return;
    }
    // The key must be set before the two texts are encrypted, and it stays in aes for the caller's
    // body. The Cbc branch leaves aes without a key.
    aes.setPassword(password);
    m_pwDigest = md5OfBytes(aes.encryptStrToHex(password).toLatin1());
    m_headDigest = md5OfBytes(aes.encryptStrToHex(m_dataHead).toLatin1());
}

QByteArray FileCipher::encryptMemory(const QByteArray& plain)
{
    if (checkCrc && plain.size() < 9) fail("來源資料資料異常(資料量不足)!!");
    if (plain.isEmpty()) fail("來源資料空白!!");
    const QString password = applyKind();
    AesCipher aes;
    computeDigests(cipherKind, password, aes);

    QByteArray sealed = xorBlock(m_headDigest, m_pwDigest);
    sealed += cipherKind == DataFileCipherKind::Cbc ? xorPieces(plain, m_pwDigest) : aes.encrypt(plain);
    // Covers the check block and the body, and is recorded even when checkCrc is off and the text
    // is not stored.
    m_crc = crc32Text(sealed);
    return checkCrc ? m_crc.toLatin1() + sealed : sealed;
}

QByteArray FileCipher::decryptMemory(const QByteArray& sealed)
{
    // Nine bytes are the CRC text and at least one more, so the slice below stays in range.
    if (checkCrc && sealed.size() < 9) fail("來源資料資料異常(資料量不足)!!");
    if (sealed.isEmpty()) fail("來源資料空白!!");
    QByteArrayView rest(sealed);
    if (checkCrc) {
        rest = rest.sliced(kCrcText);
        m_crc = crc32Text(rest);
        if (m_crc.toLatin1() != QByteArrayView(sealed).first(kCrcText)) fail("來源資料資料可能毀損(CRC ERROR)!!");
    } else {
        m_crc.clear();
    }
    // At least one body byte must follow the check block: 17 bytes without the CRC text, 25 with
    // it.
    if (rest.size() <= kBlock) fail("來源資料錯誤，資料過短!!");

    const QString password = applyKind();
    const QByteArrayView check = rest.first(kBlock);
    const QByteArrayView body = rest.sliced(kBlock);
    AesCipher aes;
    // The stored check block decides the cipher, not cipherKind. The digests of the plain texts
    // are tried first, then those of their AES forms, which also key aes for the body.
    computeDigests(DataFileCipherKind::Cbc, password, aes);
    if (xorBlock(m_headDigest, m_pwDigest) == check) return xorPieces(body, m_pwDigest);
    computeDigests(DataFileCipherKind::Aes, password, aes);
    if (xorBlock(m_headDigest, m_pwDigest) != check) fail("密碼錯誤或資料異常");
    try {
        return aes.decrypt(body);
    } catch (const AesError& e) {
        throw StreamError(e.message());
    }
}

QByteArray FileCipher::encryptBytes(const QByteArray& plain)
{
    return guarded([&] {
        checkPasswords(Direction::Encrypt);
        return encryptMemory(plain);
    });
}

QByteArray FileCipher::decryptBytes(const QByteArray& sealed)
{
    return guarded([&] {
        checkPasswords(Direction::Decrypt);
        return decryptMemory(sealed);
    });
}

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    detail::openForReading(file);
    return readAll(file);
}

// The destination appears only once it has been written whole; a full disk names it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    OutputFile file(path);
    detail::openForWriting(file);
    if (!file.write(bytes) || !file.commit()) throw StreamError(cannotWriteFileText(QDir::toNativeSeparators(path)));
}

void writeStream(QIODevice& dest, const QByteArray& bytes)
{
    if (!dest.isSequential()) dest.seek(0);
    if (dest.write(bytes) != bytes.size()) fail("Stream write error");
}

} // namespace

void FileCipher::encrypt()
{
    guarded([&] {
        checkFileProperties(Direction::Encrypt);
        checkPasswords(Direction::Encrypt);
        // The source is read and sealed before writeFile opens its output, so a failure up to then
        // leaves the destination untouched.
        writeFile(destinationFile, encryptMemory(readFile(sourceFile)));
    });
}

void FileCipher::decrypt()
{
    guarded([&] {
        checkFileProperties(Direction::Decrypt);
        checkPasswords(Direction::Decrypt);
        writeFile(destinationFile, decryptMemory(readFile(sourceFile)));
    });
}

void FileCipher::encryptByStream(QIODevice& Source, QIODevice& Dest)
{
    guarded([&] {
        checkPasswords(Direction::Encrypt);
        writeStream(Dest, encryptMemory(readAll(Source)));
    });
}

void FileCipher::decryptByStream(QIODevice& Source, QIODevice& Dest)
{
    guarded([&] {
        checkPasswords(Direction::Decrypt);
        // Dest is first touched after the check block has matched and the body is decrypted.
        writeStream(Dest, decryptMemory(readAll(Source)));
    });
}

} // namespace quillon
