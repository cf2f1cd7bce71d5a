/*
 * Computes MD5 digests through OpenSSL and CRC-32 values through detail::crc32Update, and turns
 * digests, checksums and raw bytes into hexadecimal text and back. The functions keep no state
 * between calls; a checksum over several parts is built by handing the previous result to crc32Of
 * again. Text is hashed as its ANSI bytes, so its digest depends on the code page.
 */
#include "crypto/Digests.h"

#include "crypto/AnsiText.h"
#include "crypto/Crc32Fold.h"
#include "platform/AnsiCodec.h"
#include "platform/Error.h"

#include <QIODevice>
#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace quillon {
namespace {

struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

const char kUpperHex[] = "0123456789ABCDEF";
const char kLowerHex[] = "0123456789abcdef";

// Gives -1 for anything but an ASCII hex digit, which hexToBytes turns into its error; 'b' gives
// 11.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    return -1;
}

} // namespace

MD5Digest md5OfBytes(QByteArrayView bytes)
{
    MD5Digest digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), static_cast<size_t>(bytes.size()), digest.data(), &length, EVP_md5(), nullptr);
    return digest;
}

MD5Digest md5OfText(const QString& text)
{
    return md5OfBytes(detail::ansiBytes(text));
}

MD5Digest md5OfStream(QIODevice& stream)
{
    const qint64 saved = stream.pos();
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr);
    if (!stream.isSequential()) stream.seek(0);
    // A size of -1 marks a sequential stream, which is read until a read gives 0 bytes. A
    // random-access stream of 10000 bytes takes reads of 4096, 4096 and 1808; then total equals
    // size and the loop stops.
    const qint64 size = stream.isSequential() ? -1 : stream.size();
    qint64 total = 0;
    char chunk[4096];
    while (size < 0 || total < size) {
        const qint64 n = stream.read(chunk, sizeof chunk);
        if (n < 0) throw StreamError(QStringLiteral("Stream read error"));
        if (n == 0) break;
        EVP_DigestUpdate(ctx.get(), chunk, static_cast<size_t>(n));
        total += n;
    }
    MD5Digest digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx.get(), digest.data(), &length);
    if (!stream.isSequential()) stream.seek(saved);
    return digest;
}

QString md5Text(const MD5Digest& digest)
{
    QString text(32, Qt::Uninitialized);
    for (size_t i = 0; i < digest.size(); ++i) {
        // High half first: byte 0xAF becomes "af".
        text[int(2 * i)] = QLatin1Char(kLowerHex[digest[i] >> 4]);
        text[int(2 * i + 1)] = QLatin1Char(kLowerHex[digest[i] & 15]);
    }
    return text;
}

QByteArray md5Bytes(const MD5Digest& digest)
{
    return QByteArray(reinterpret_cast<const char*>(digest.data()), qsizetype(digest.size()));
}

// The crc argument continues an earlier result: crc32Of(b, crc32Of(a)) equals the CRC of a
// followed by b.
quint32 crc32Of(QByteArrayView bytes, quint32 crc)
{
    return detail::crc32Update(crc, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

QString crc32Text(quint32 crc)
{
    // Zero padding keeps the text at 8 digits, 0x1A2B giving "00001A2B"; the ciphers cut off and
    // compare exactly 8 characters.
    return QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper();
}

QString crc32Text(QByteArrayView bytes)
{
    return crc32Text(crc32Of(bytes));
}

QString hexText(QByteArrayView bytes)
{
    QString text(bytes.size() * 2, Qt::Uninitialized);
    QChar* out = text.data();
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = QLatin1Char(kUpperHex[b >> 4]);
        *out++ = QLatin1Char(kUpperHex[b & 15]);
    }
    return text;
}

QByteArray hexToBytes(QStringView text)
{
    // Tested first so that text[2 * i + 1] below stays in range. Empty text passes and gives empty
    // bytes.
    if (text.size() % 2 != 0) throw Error(QStringLiteral("Invalid hexadecimal text"));
    QByteArray bytes(text.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int hi = hexValue(text[2 * i]);
        const int lo = hexValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0) throw Error(QStringLiteral("Invalid hexadecimal text"));
        // "4F" gives 4 * 16 + 15 = 79.
        bytes[i] = static_cast<char>(hi * 16 + lo);
    }
    return bytes;
}

} // namespace quillon
