/*
 * Encrypts and decrypts whole files, streams or byte arrays under a password, holding the data in
 * memory. The public operations run inside guarded, check the properties, then hand the bytes to
 * encryptMemory or decryptMemory, which build or take apart the layout: optional CRC text, check
 * block, body. With ClearPw set, an operation ends by clearing PW, so PW must be set again before
 * the next one.
 */
#include "crypto/Encrypt.h"

#include "crypto/CryptoSettings.h"
#include "crypto/FileIo.h"
#include "platform/AnsiCodec.h"
#include "platform/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

namespace quillon {
namespace {

constexpr qsizetype kBlock = 16;
constexpr qsizetype kCrcText = 8;

[[noreturn]] void fail(const char* text) { throw StreamError(QString::fromUtf8(text)); }

// Makes the check block. The reader rebuilds it from its own password and head, so neither digest
// has to stand in the file by itself.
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
    // Xor undoes itself, so the same call encrypts and decrypts. Byte 17 meets key byte 1 (17 %
    // 16), and a short last piece needs no padding.
    for (qsizetype i = 0; i < out.size(); ++i) p[i] = static_cast<char>(p[i] ^ static_cast<char>(key[size_t(i % kBlock)]));
    return out;
}

QByteArray readAll(QIODevice& device)
{
    if (!device.isSequential()) device.seek(0);
    QByteArray all = device.readAll();
    // A sequential device has no total size to compare with, so a short read is detected for
    // random access alone.
    if (!device.isSequential() && all.size() != device.size()) fail("Stream read error");
    return all;
}

} // namespace

TEncrypt::TEncrypt() : PW(crypto_settings::FileCipherDefaultPassword()) {}

QString TEncrypt::getMD5(const QString& S)
{
    return Md5Text(Md5OfText(S));
}

// The destructor of After runs on return and on an exception alike, so a failed operation clears
// the secrets too. The definition must stay above its callers, since its return type is deduced
// from the body.
template <typename F> auto TEncrypt::guarded(F&& operation)
{
    struct After {
        TEncrypt& e;
        ~After() { if (e.ClearPw) e.clearSecrets(); }
    } after{*this};
    return operation();
}

// HeadPw and m_crc are left as they are.
void TEncrypt::clearSecrets()
{
    PW.clear();
    m_dataHead.clear();
    m_headDigest.fill(0);
    m_pwDigest.fill(0);
}

void TEncrypt::checkFileProperties(Direction) const
{
    if (FileSource.isEmpty()) fail("來源檔案不可以空白!!");
    if (FileDestination.isEmpty()) fail("目的檔案不可以空白!!");
    if (!QFileInfo::exists(FileSource)) fail("來源檔案不存在!!");
}

void TEncrypt::checkPasswords(Direction direction) const
{
    // Encrypting Kind0 uses a password from the settings and takes PW as the data head, so an
    // empty PW passes here.
    if (direction == Direction::Encrypt && Tax == TTaxType::Kind0) return;
    if (Tax == TTaxType::DEF && HeadPw.isEmpty()) fail("TAX選擇DEF表示自訂HEAD，HeadPw不可以空白!!");
    if (PW.isEmpty()) fail("密碼不可以空白!!");
}

// Sets the data head for the kind and returns the password the cipher uses.
QString TEncrypt::applyKind()
{
    // Kind0 and Kind6 put PW in the head and take the cipher password from the settings; the other
    // kinds encrypt under PW and differ in their head.
    switch (Tax) {
    case TTaxType::Kind0:
        m_dataHead = PW;
        return crypto_settings::FileCipherPasswordKind0();
    case TTaxType::Kind3:
        m_dataHead = crypto_settings::FileCipherHeadKind3();
        return PW;
    case TTaxType::Kind6:
        m_dataHead = PW;
        return crypto_settings::FileCipherPasswordKind6();
    case TTaxType::DEF:
        m_dataHead = HeadPw;
        return PW;
    default:
        m_dataHead = crypto_settings::FileCipherCommonHead();
        return PW;
    }
}

// Needs m_dataHead from applyKind. For ctAES it also sets the password on aes, which the caller
// then uses for the body.
void TEncrypt::computeDigests(TCryptoType type, const QString& password, TAESCrypto& aes)
{
    if (type == TCryptoType::ctCBC) {
        m_pwDigest = Md5OfText(password);
        m_headDigest = Md5OfText(m_dataHead);
        return;
    }
    aes.SetPassword(password);
    // The hex text of the encrypted password is hashed here, not the password itself, so the check
    // block differs from the ctCBC one and decryptMemory can tell the two forms apart.
    m_pwDigest = Md5OfBytes(aes.EncryptStrToHex(password).toLatin1());
    m_headDigest = Md5OfBytes(aes.EncryptStrToHex(m_dataHead).toLatin1());
}

QByteArray TEncrypt::encryptMemory(const QByteArray& plain)
{
    if (CheckCRC && plain.size() < 9) fail("來源資料資料異常(資料量不足)!!");
    if (plain.isEmpty()) fail("來源資料空白!!");
    const QString password = applyKind();
    TAESCrypto aes;
    computeDigests(CryptoType, password, aes);

    QByteArray sealed = xorBlock(m_headDigest, m_pwDigest);
    sealed += CryptoType == TCryptoType::ctCBC ? xorPieces(plain, m_pwDigest) : aes.Encrypt(plain);
    // The CRC covers check block and body. In ctCBC, 9 plain bytes give 16 + 9 = 25 covered bytes
    // and, with the CRC text, a file of 33.
    m_crc = Crc32Text(sealed);
    return CheckCRC ? m_crc.toLatin1() + sealed : sealed;
}

QByteArray TEncrypt::decryptMemory(const QByteArray& sealed)
{
    if (CheckCRC && sealed.size() < 9) fail("來源資料資料異常(資料量不足)!!");
    if (sealed.isEmpty()) fail("來源資料空白!!");
    QByteArrayView rest(sealed);
    if (CheckCRC) {
        rest = rest.sliced(kCrcText);
        m_crc = Crc32Text(rest);
        // Compared before any password work, so damaged bytes are reported as damage and not as a
        // wrong password.
        if (m_crc.toLatin1() != QByteArrayView(sealed).first(kCrcText)) fail("來源資料資料可能毀損(CRC ERROR)!!");
    } else {
        m_crc.clear();
    }
    if (rest.size() <= kBlock) fail("來源資料錯誤，資料過短!!");

    const QString password = applyKind();
    const QByteArrayView check = rest.first(kBlock);
    const QByteArrayView body = rest.sliced(kBlock);
    TAESCrypto aes;
    computeDigests(TCryptoType::ctCBC, password, aes);
    // CryptoType plays no part in decrypting: the ctCBC check block is tried first, then the ctAES
    // one, and the match decides how the body is read.
    if (xorBlock(m_headDigest, m_pwDigest) == check) return xorPieces(body, m_pwDigest);
    computeDigests(TCryptoType::ctAES, password, aes);
    if (xorBlock(m_headDigest, m_pwDigest) != check) fail("密碼錯誤或資料異常");
    try {
        return aes.Decrypt(body);
    } catch (const AesError& e) {
        throw StreamError(e.message());
    }
}

QByteArray TEncrypt::EncryptBytes(const QByteArray& plain)
{
    return guarded([&] {
        checkPasswords(Direction::Encrypt);
        return encryptMemory(plain);
    });
}

QByteArray TEncrypt::DecryptBytes(const QByteArray& sealed)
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
    detail::OpenForReading(file);
    return readAll(file);
}

// The destination appears only once it has been written whole.
void writeFile(const QString& path, const QByteArray& bytes)
{
    // Until commit succeeds the bytes sit in a temporary file; leaving early drops it and keeps
    // the old destination.
    QSaveFile file(path);
    detail::OpenForWriting(file);
    if (file.write(bytes) != bytes.size() || !file.commit()) fail("Stream write error");
}

void writeStream(QIODevice& dest, const QByteArray& bytes)
{
    if (!dest.isSequential()) dest.seek(0);
    if (dest.write(bytes) != bytes.size()) fail("Stream write error");
}

} // namespace

void TEncrypt::Encrypt()
{
    guarded([&] {
        checkFileProperties(Direction::Encrypt);
        checkPasswords(Direction::Encrypt);
        // The argument is evaluated first, so reading and encrypting have finished before the
        // destination is opened.
        writeFile(FileDestination, encryptMemory(readFile(FileSource)));
    });
}

void TEncrypt::Decrypt()
{
    guarded([&] {
        checkFileProperties(Direction::Decrypt);
        checkPasswords(Direction::Decrypt);
        writeFile(FileDestination, decryptMemory(readFile(FileSource)));
    });
}

void TEncrypt::EncryptByStream(QIODevice& Source, QIODevice& Dest)
{
    guarded([&] {
        checkPasswords(Direction::Encrypt);
        writeStream(Dest, encryptMemory(readAll(Source)));
    });
}

void TEncrypt::DecryptByStream(QIODevice& Source, QIODevice& Dest)
{
    guarded([&] {
        checkPasswords(Direction::Decrypt);
        writeStream(Dest, decryptMemory(readAll(Source)));
    });
}

} // namespace quillon
