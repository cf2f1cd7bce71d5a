#include "crypto/AesCipher.h"

#include "crypto/AesCbc.h"
#include "crypto/AnsiText.h"
#include "crypto/Base64.h"
#include "crypto/CryptoSettings.h"
#include "crypto/Digests.h"
#include "crypto/FileIo.h"
#include "platform/AnsiCodec.h"
#include "platform/Error.h"

#include <QBuffer>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>

namespace quillon {
namespace {

constexpr qsizetype kBlock = 16;
// The stream loops rely on this being a multiple of 16, since every chunk but the last is
// processed without padding.
constexpr qsizetype kChunk = 1 << 16; // a multiple of the block size

[[noreturn]] void invalidSize()
{
    throw AesError(QStringLiteral("Invalid buffer size for decryption"));
}
[[noreturn]] void readError()
{
    throw StreamError(QStringLiteral("Stream read error"));
}
[[noreturn]] void writeError()
{
    throw StreamError(QStringLiteral("Stream write error"));
}

// Reads exactly n bytes unless the device ends first; returns how many were read.
qint64 readFully(QIODevice& in, char* data, qint64 n)
{
    qint64 total = 0;
    while (total < n) {
        const qint64 got = in.read(data + total, n - total);
        if (got < 0) readError();
        // Zero bytes alone do not mean the end, as a device may still have data ready; the loop
        // stops when it has none.
        if (got == 0 && !in.waitForReadyRead(0)) break;
        total += got;
    }
    return total;
}

void writeAll(QIODevice& out, const char* data, qint64 n)
{
    // The length test lets callers pass an empty result, and a device that takes fewer than n
    // bytes is reported as an error.
    if (n > 0 && out.write(data, n) != n) writeError();
}

QByteArray pkcs7Tail(const char* rest, qsizetype restLen)
{
    // The fill value is the number of padding bytes, so a rest of 10 bytes is followed by 6 bytes
    // of value 6. With nothing left over the whole block is padding, which lets decryption always
    // find a count in the last byte.
    QByteArray tail(kBlock, static_cast<char>(kBlock - restLen));
    std::memcpy(tail.data(), rest, static_cast<size_t>(restLen));
    return tail;
}

} // namespace

qsizetype AesCipher::keptOfLastBlock(const char* block)
{
    const auto n = static_cast<unsigned char>(block[kBlock - 1]);
    // A count of 6 keeps 10 bytes. Counts outside 1 to 16 keep nothing, and no error is raised.
    return (n >= 1 && n <= kBlock) ? kBlock - n : 0;
}

std::unique_ptr<detail::AesCbc> AesCipher::cbcDecryptor() const
{
    // The new object starts at the IV, so one decryptor must be fed all the blocks of a message in
    // order. It holds its own key schedule, and a later setPassword doesn't affect it.
    return std::make_unique<detail::AesCbc>(detail::AesCbc::Decrypt, m_key.data(), m_iv.data());
}

std::unique_ptr<detail::AesCbc> AesCipher::cbcEncryptor() const
{
    return std::make_unique<detail::AesCbc>(detail::AesCbc::Encrypt, m_key.data(), m_iv.data());
}

AesCipher::AesCipher() = default;

AesCipher::AesCipher(const QString& password)
{
    setPassword(password);
}

AesCipher::~AesCipher()
{
    // Leave no key material behind in freed memory.
    m_key.fill(0);
    m_iv.fill(0);
}

void AesCipher::setPassword(const QString& p)
{
    m_password = p;
    const QString salt = crypto_settings::keyDerivationSalt();
    // The hex text of the digest, not its 16 raw bytes, is the key: two characters per byte give
    // the 32 bytes that AES-256 takes.
    const QByteArray keyText = hexText(md5Bytes(md5OfText(p + salt))).toLatin1();
    m_key.fill(0);
    std::memcpy(m_key.data(), keyText.constData(), std::min<size_t>(m_key.size(), size_t(keyText.size())));

    QByteArray reversed = detail::ansiBytes(p);
    std::reverse(reversed.begin(), reversed.end());
    // The password "abc" contributes "cba" here, followed by the unreversed salt. Key and IV are
    // both renewed in this method, so they always belong to the same password.
    m_iv = md5OfBytes(reversed + detail::ansiBytes(salt));
}

QString AesCipher::aesKey() const
{
    return fromAnsi(QByteArray(reinterpret_cast<const char*>(m_key.data()), qsizetype(m_key.size()))).toUpper();
}

QString AesCipher::aesIV() const
{
    return hexText(QByteArrayView(reinterpret_cast<const char*>(m_iv.data()), qsizetype(m_iv.size())));
}

QByteArray AesCipher::encrypt(QByteArrayView bytes) const
{
    // Empty input stays empty and gets no padding block, matching decrypt, which returns empty for
    // empty.
    if (bytes.isEmpty()) return {};
    const qsizetype whole = bytes.size() / kBlock * kBlock;
    // There is always one block beyond the whole ones: 5 bytes need 16, and 16 bytes need 32.
    QByteArray out(whole + kBlock, Qt::Uninitialized);
    detail::AesCbc cbc(detail::AesCbc::Encrypt, m_key.data(), m_iv.data());
    cbc.process(bytes.first(whole), out.data());
    cbc.process(pkcs7Tail(bytes.data() + whole, bytes.size() - whole), out.data() + whole);
    return out;
}

QByteArray AesCipher::decrypt(QByteArrayView bytes) const
{
    // toByteArray makes a temporary, which picks the overload that decrypts in place; the caller's
    // bytes stay unchanged.
    return decrypt(bytes.toByteArray());
}

QByteArray AesCipher::decrypt(QByteArray&& bytes) const
{
    QByteArray out = std::move(bytes);
    if (out.isEmpty()) return {};
    if (out.size() % kBlock != 0) invalidSize();
    detail::AesCbc cbc(detail::AesCbc::Decrypt, m_key.data(), m_iv.data());
    char* buffer = out.data(); // detached first: CBC decryption may run in place
    cbc.process(QByteArrayView(buffer, out.size()), buffer);
    const qsizetype last = out.size() - kBlock;
    // The size is cut only after decryption, because the padding count is in the last plain byte.
    // For 48 bytes ending in 6, 32 + 10 = 42 remain.
    out.truncate(last + keptOfLastBlock(out.constData() + last));
    return out;
}

QByteArray AesCipher::encryptStrToBytes(const QString& text) const
{
    QStringEncoder encoder(m_encoding);
    const QByteArray bytes = encoder(text);
    return encrypt(bytes);
}

QString AesCipher::encryptStrToB64(const QString& text) const
{
    return Base64::encode(encryptStrToBytes(text), true);
}

QString AesCipher::encryptStrToHex(const QString& text) const
{
    return hexText(encryptStrToBytes(text));
}

QString AesCipher::encryptStreamToB64(QIODevice& in) const
{
    QByteArray sealed;
    QBuffer buffer(&sealed);
    buffer.open(QIODevice::WriteOnly);
    encryptStream(in, buffer);
    return Base64::encode(sealed, true);
}

void AesCipher::encryptStream(QIODevice& in, QIODevice& out) const
{
    if (in.isSequential()) {
        const QByteArray all = in.readAll();
        // Goes through encrypt in one piece, so the output is the same as the chunked path gives
        // for equal data.
        const QByteArray sealed = encrypt(all);
        writeAll(out, sealed.constData(), sealed.size());
        return;
    }
    in.seek(0);
    qint64 remaining = in.size();
    if (remaining == 0) return;
    detail::AesCbc cbc(detail::AesCbc::Encrypt, m_key.data(), m_iv.data());
    QByteArray chunk(kChunk, Qt::Uninitialized);
    QByteArray sealed(kChunk + kBlock, Qt::Uninitialized);
    for (;;) {
        const qint64 want = std::min<qint64>(remaining, kChunk);
        // The size was taken once at the start, so a stream that ends early is an error and is not
        // padded as if complete.
        if (readFully(in, chunk.data(), want) != want) readError();
        remaining -= want;
        if (remaining > 0) { // a full chunk, a multiple of the block size
            cbc.process(QByteArrayView(chunk.constData(), want), sealed.data());
            writeAll(out, sealed.constData(), want);
            continue;
        }
        const qsizetype whole = want / kBlock * kBlock;
        cbc.process(QByteArrayView(chunk.constData(), whole), sealed.data());
        // The tail goes through the same cbc object right after the whole blocks; a new one would
        // restart at the IV and break the chain.
        cbc.process(pkcs7Tail(chunk.constData() + whole, want - whole), sealed.data() + whole);
        writeAll(out, sealed.constData(), whole + kBlock);
        return;
    }
}

bool AesCipher::encryptFile(const QString& inFile, const QString& outFile) const
{
    if (!QFile::exists(inFile)) throw Error(QStringLiteral("File not found:") + inFile);
    QFile in(inFile);
    detail::openForReading(in);
    OutputFile out(outFile);
    detail::openForWriting(out);
    encryptStream(in, out.device());
    if (!out.commit()) writeError();
    return QFile::exists(outFile);
}

QByteArray AesCipher::decryptB64ToBytes(QStringView b64) const
{
    return decrypt(Base64::decode(b64));
}

QByteArray AesCipher::decryptB64ToBytes(QByteArrayView b64) const
{
    return decrypt(Base64::decode(b64));
}

QString AesCipher::decryptB64ToStr(QStringView b64) const
{
    const QByteArray bytes = decryptB64ToBytes(b64);
    QStringDecoder decoder(m_encoding, QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    // Must follow the conversion to QString above, which is what runs the decoder and sets its
    // error state.
    if (decoder.hasError()) throw Error(QStringLiteral("No mapping for the Unicode character exists in the target code page."));
    return text;
}

void AesCipher::decryptB64ToStream(QStringView b64, QIODevice& out) const
{
    // The whole plain text is built first, so a Base64 text with a bad decoded length writes
    // nothing to out.
    const QByteArray plain = decryptB64ToBytes(b64);
    writeAll(out, plain.constData(), plain.size());
}

void AesCipher::decryptB64ToStream(QByteArrayView b64, QIODevice& out) const
{
    const QByteArray plain = decryptB64ToBytes(b64);
    writeAll(out, plain.constData(), plain.size());
}

QString AesCipher::decryptHexToStr(QStringView hex) const
{
    return decodeText(decrypt(hexToBytes(hex)));
}

QString AesCipher::decodeText(const QByteArray& bytes) const
{
    // QStringDecoder skips a leading byte-order mark of the encoding it decodes.
    const auto bom = QStringConverter::encodingForData(bytes);
    // A UTF-8 mark (EF BB BF), for example, overrides the encoding set by setEncoding.
    QStringDecoder decoder(bom.value_or(m_encoding));
    return decoder(bytes);
}

void AesCipher::decryptStream(QIODevice& in, QIODevice& out) const
{
    if (in.isSequential()) {
        const QByteArray plain = decrypt(in.readAll());
        writeAll(out, plain.constData(), plain.size());
        return;
    }
    // Counts from the current position, so a caller can read a prefix first and decrypt what
    // follows it; encryptStream instead goes back to the start.
    qint64 remaining = in.size() - in.pos();
    if (remaining <= 0) return;
    if (remaining % kBlock != 0) invalidSize();
    detail::AesCbc cbc(detail::AesCbc::Decrypt, m_key.data(), m_iv.data());
    QByteArray chunk(kChunk, Qt::Uninitialized);
    QByteArray plain(kChunk, Qt::Uninitialized);
    while (remaining > 0) {
        const qint64 want = std::min<qint64>(remaining, kChunk);
        if (readFully(in, chunk.data(), want) != want) readError();
        remaining -= want;
        cbc.process(QByteArrayView(chunk.constData(), want), plain.data());
        qint64 keep = want;
        // Earlier chunks are written in full. For 65552 bytes the second chunk is one block, and a
        // last byte of 6 gives keep = 10, or 65546 plain bytes in total.
        if (remaining == 0) keep = want - kBlock + keptOfLastBlock(plain.constData() + want - kBlock);
        writeAll(out, plain.constData(), keep);
    }
}

bool AesCipher::decryptFile(const QString& inFile, const QString& outFile) const
{
    if (!QFile::exists(inFile)) throw Error(QStringLiteral("File not found:") + inFile);
    QFile in(inFile);
    detail::openForReading(in);
    OutputFile out(outFile);
    detail::openForWriting(out);
    decryptStream(in, out.device());
    if (!out.commit()) writeError();
    return QFile::exists(outFile);
}

} // namespace quillon
