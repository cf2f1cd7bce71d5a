/*
 * Derives an AES-256 key and IV from a password and uses them to encrypt and decrypt byte arrays,
 * text, streams and files. The text, Base64 and hex methods convert their data around Encrypt and
 * Decrypt, while the file methods open both files and hand them to EncryptStream or DecryptStream.
 * Those two work in chunks on a device that can seek and fall back on Encrypt or Decrypt for a
 * sequential one. SetPassword replaces the key and IV that the other methods only read, so it has
 * to come before the data it is meant for.
 */
#include "crypto/AESCrypto.h"

#include "crypto/AesCbc.h"
#include "crypto/Base64.h"
#include "crypto/CryptoSettings.h"
#include "crypto/Digests.h"
#include "crypto/FileIo.h"
#include "crypto/AnsiText.h"
#include "platform/AnsiCodec.h"
#include "platform/Error.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>

namespace quillon {
namespace {

constexpr qsizetype kBlock = 16;
// 65536 bytes are 4096 blocks, so a full chunk ends on a block boundary and can go through CBC
// without padding.
constexpr qsizetype kChunk = 1 << 16; // a multiple of the block size

[[noreturn]] void invalidSize() { throw AesError(QStringLiteral("Invalid buffer size for decryption")); }
[[noreturn]] void readError() { throw StreamError(QStringLiteral("Stream read error")); }
[[noreturn]] void writeError() { throw StreamError(QStringLiteral("Stream write error")); }

// How many bytes of a decrypted last block are kept.
qsizetype keptOfLastBlock(const char* block)
{
    // A last byte of 5 keeps 11 bytes and 16 keeps none; 0 or 17 also keeps none, so a bad count
    // never reaches outside the block.
    const auto n = static_cast<unsigned char>(block[kBlock - 1]);
    return (n >= 1 && n <= kBlock) ? kBlock - n : 0;
}

// Reads exactly n bytes unless the device ends first; returns how many were read.
qint64 readFully(QIODevice& in, char* data, qint64 n)
{
    qint64 total = 0;
    while (total < n) {
        const qint64 got = in.read(data + total, n - total);
        if (got < 0) readError();
        // A read of zero bytes ends the loop only if no more data is ready; the callers treat a
        // short count as a read error.
        if (got == 0 && !in.waitForReadyRead(0)) break;
        total += got;
    }
    return total;
}

void writeAll(QIODevice& out, const char* data, qint64 n)
{
    // A partial write counts as a failure and is not resumed. Zero bytes are normal here, as when
    // the last block is all padding.
    if (n > 0 && out.write(data, n) != n) writeError();
}

QByteArray pkcs7Tail(const char* rest, qsizetype restLen)
{
    // Fills the block with the padding count, then lays the rest over its start: 4 bytes are
    // followed by 12 bytes of value 12, and an empty rest gives 16 bytes of value 16. restLen must
    // be 0 to 15.
    QByteArray tail(kBlock, static_cast<char>(kBlock - restLen));
    std::memcpy(tail.data(), rest, static_cast<size_t>(restLen));
    return tail;
}

} // namespace

TAESCrypto::TAESCrypto() = default;

TAESCrypto::TAESCrypto(const QString& password)
{
    SetPassword(password);
}

TAESCrypto::~TAESCrypto()
{
    // Leave no key material behind in freed memory.
    m_key.fill(0);
    m_iv.fill(0);
}

void TAESCrypto::SetPassword(const QString& p)
{
    m_password = p;
    const QString salt = crypto_settings::KeyDerivationSalt();
    // The 16-byte digest becomes 32 hex characters, which fill the 32-byte key exactly. The key is
    // the text itself, so even a change of letter case would make existing data unreadable.
    const QByteArray keyText = HexText(Md5Bytes(Md5OfText(p + salt))).toLatin1();
    m_key.fill(0);
    std::memcpy(m_key.data(), keyText.constData(), std::min<size_t>(m_key.size(), size_t(keyText.size())));

    // Only the password bytes are reversed; the salt is appended afterwards in its normal order.
    QByteArray reversed = detail::AnsiBytes(p);
    std::reverse(reversed.begin(), reversed.end());
    m_iv = Md5OfBytes(reversed + detail::AnsiBytes(salt));
}

QString TAESCrypto::AesKey() const
{
    return FromAnsi(QByteArray(reinterpret_cast<const char*>(m_key.data()), qsizetype(m_key.size()))).toUpper();
}

QString TAESCrypto::AesIV() const
{
    return HexText(QByteArrayView(reinterpret_cast<const char*>(m_iv.data()), qsizetype(m_iv.size())));
}

QByteArray TAESCrypto::Encrypt(QByteArrayView bytes) const
{
    if (bytes.isEmpty()) return {};
    // Splits off the incomplete last block: 20 bytes give whole = 16 and a 32-byte result, while
    // 32 bytes give 48 because a full padding block is added. Both Process calls use one cbc
    // object, so the tail chains on from the whole blocks.
    const qsizetype whole = bytes.size() / kBlock * kBlock;
    QByteArray out(whole + kBlock, Qt::Uninitialized);
    detail::AesCbc cbc(detail::AesCbc::Encrypt, m_key.data(), m_iv.data());
    cbc.Process(bytes.first(whole), out.data());
    cbc.Process(pkcs7Tail(bytes.data() + whole, bytes.size() - whole), out.data() + whole);
    return out;
}

QByteArray TAESCrypto::Decrypt(QByteArrayView bytes) const
{
    // The temporary selects the QByteArray&& overload, which does the work on this private copy.
    return Decrypt(bytes.toByteArray());
}

QByteArray TAESCrypto::Decrypt(QByteArray&& bytes) const
{
    QByteArray out = std::move(bytes);
    if (out.isEmpty()) return {};
    if (out.size() % kBlock != 0) invalidSize();
    detail::AesCbc cbc(detail::AesCbc::Decrypt, m_key.data(), m_iv.data());
    char* buffer = out.data(); // detached first: CBC decryption may run in place
    cbc.Process(QByteArrayView(buffer, out.size()), buffer);
    // For 32 bytes whose last plain byte is 12, last is 16 and 4 more bytes are kept, leaving 20.
    const qsizetype last = out.size() - kBlock;
    out.truncate(last + keptOfLastBlock(out.constData() + last));
    return out;
}

QByteArray TAESCrypto::EncryptStrToBytes(const QString& text) const
{
    QStringEncoder encoder(m_encoding);
    const QByteArray bytes = encoder(text);
    return Encrypt(bytes);
}

QString TAESCrypto::EncryptStrToB64(const QString& text) const
{
    return TBase64::Encode(EncryptStrToBytes(text), true);
}

QString TAESCrypto::EncryptStrToHex(const QString& text) const
{
    return HexText(EncryptStrToBytes(text));
}

QString TAESCrypto::EncryptStreamToB64(QIODevice& in) const
{
    QByteArray sealed;
    QBuffer buffer(&sealed);
    buffer.open(QIODevice::WriteOnly);
    EncryptStream(in, buffer);
    return TBase64::Encode(sealed, true);
}

void TAESCrypto::EncryptStream(QIODevice& in, QIODevice& out) const
{
    // A sequential device has no usable size or seek, so its data is gathered in memory and
    // encrypted in one go.
    if (in.isSequential()) {
        const QByteArray all = in.readAll();
        const QByteArray sealed = Encrypt(all);
        writeAll(out, sealed.constData(), sealed.size());
        return;
    }
    in.seek(0);
    qint64 remaining = in.size();
    if (remaining == 0) return;
    detail::AesCbc cbc(detail::AesCbc::Encrypt, m_key.data(), m_iv.data());
    QByteArray chunk(kChunk, Qt::Uninitialized);
    // The extra block is needed when the last chunk is full: 65536 bytes of data are written as
    // 65552.
    QByteArray sealed(kChunk + kBlock, Qt::Uninitialized);
    for (;;) {
        const qint64 want = std::min<qint64>(remaining, kChunk);
        if (readFully(in, chunk.data(), want) != want) readError();
        remaining -= want;
        if (remaining > 0) { // a full chunk, a multiple of the block size
            cbc.Process(QByteArrayView(chunk.constData(), want), sealed.data());
            writeAll(out, sealed.constData(), want);
            continue;
        }
        // Only the last chunk gets here. For a 65540-byte stream it holds 4 bytes, so whole is 0
        // and a single padded block is written.
        const qsizetype whole = want / kBlock * kBlock;
        cbc.Process(QByteArrayView(chunk.constData(), whole), sealed.data());
        cbc.Process(pkcs7Tail(chunk.constData() + whole, want - whole), sealed.data() + whole);
        writeAll(out, sealed.constData(), whole + kBlock);
        return;
    }
}

bool TAESCrypto::EncryptFile(const QString& inFile, const QString& outFile) const
{
    if (!QFile::exists(inFile)) throw Error(QStringLiteral("File not found:") + inFile);
    QFile in(inFile);
    detail::OpenForReading(in);
    QSaveFile out(outFile);
    detail::OpenForWriting(out);
    EncryptStream(in, out);
    // QSaveFile makes its output final only on commit, and an exception from EncryptStream skips
    // this step.
    if (!out.commit()) writeError();
    return QFile::exists(outFile);
}

QByteArray TAESCrypto::DecryptB64ToBytes(QStringView b64) const
{
    return Decrypt(TBase64::Decode(b64));
}

QByteArray TAESCrypto::DecryptB64ToBytes(QByteArrayView b64) const
{
    return Decrypt(TBase64::Decode(b64));
}

QString TAESCrypto::DecryptB64ToStr(QStringView b64) const
{
    const QByteArray bytes = DecryptB64ToBytes(b64);
    // Stateless makes a character cut off at the end of the data an error instead of being held
    // back for a further call.
    QStringDecoder decoder(m_encoding, QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    // The decoder does its work on conversion to QString, so the error state means something only
    // after text has been built.
    if (decoder.hasError()) throw Error(QStringLiteral("No mapping for the Unicode character exists in the target code page."));
    return text;
}

void TAESCrypto::DecryptB64ToStream(QStringView b64, QIODevice& out) const
{
    const QByteArray plain = DecryptB64ToBytes(b64);
    writeAll(out, plain.constData(), plain.size());
}

void TAESCrypto::DecryptB64ToStream(QByteArrayView b64, QIODevice& out) const
{
    const QByteArray plain = DecryptB64ToBytes(b64);
    writeAll(out, plain.constData(), plain.size());
}

QString TAESCrypto::DecryptHexToStr(QStringView hex) const
{
    return decodeText(Decrypt(HexToBytes(hex)));
}

QString TAESCrypto::decodeText(const QByteArray& bytes) const
{
    // QStringDecoder skips a leading byte-order mark of the encoding it decodes.
    const auto bom = QStringConverter::encodingForData(bytes);
    // Without a mark the set encoding applies. Unlike DecryptB64ToStr, this doesn't check for
    // decoding errors.
    QStringDecoder decoder(bom.value_or(m_encoding));
    return decoder(bytes);
}

void TAESCrypto::DecryptStream(QIODevice& in, QIODevice& out) const
{
    if (in.isSequential()) {
        const QByteArray plain = Decrypt(in.readAll());
        writeAll(out, plain.constData(), plain.size());
        return;
    }
    qint64 remaining = in.size() - in.pos();
    if (remaining <= 0) return;
    // Checked before the loop, so input of a wrong length fails with nothing written.
    if (remaining % kBlock != 0) invalidSize();
    detail::AesCbc cbc(detail::AesCbc::Decrypt, m_key.data(), m_iv.data());
    QByteArray chunk(kChunk, Qt::Uninitialized);
    QByteArray plain(kChunk, Qt::Uninitialized);
    while (remaining > 0) {
        const qint64 want = std::min<qint64>(remaining, kChunk);
        if (readFully(in, chunk.data(), want) != want) readError();
        remaining -= want;
        cbc.Process(QByteArrayView(chunk.constData(), want), plain.data());
        qint64 keep = want;
        // Padding is looked at only in the last chunk, which holds at least one block because the
        // total is a multiple of 16. If 16 bytes remain and the last plain byte is 12, keep is 16
        // - 16 + 4 = 4.
        if (remaining == 0) keep = want - kBlock + keptOfLastBlock(plain.constData() + want - kBlock);
        writeAll(out, plain.constData(), keep);
    }
}

bool TAESCrypto::DecryptFile(const QString& inFile, const QString& outFile) const
{
    if (!QFile::exists(inFile)) throw Error(QStringLiteral("File not found:") + inFile);
    QFile in(inFile);
    detail::OpenForReading(in);
    QSaveFile out(outFile);
    detail::OpenForWriting(out);
    DecryptStream(in, out);
    if (!out.commit()) writeError();
    return QFile::exists(outFile);
}

} // namespace quillon
