#include "crypto/FilingContainer.h"

#include "crypto/AesCbc.h"
#include "crypto/AnsiText.h"
#include "crypto/Base64.h"
#include "crypto/Base64Decoder.h"
#include "crypto/Crc32.h"
#include "crypto/Digests.h"
#include "crypto/FileIo.h"
#include "platform/AnsiCodec.h"
#include "platform/Bytes.h"
#include "platform/Error.h"
#include "platform/FileTexts.h"

#include <QFile>
#include <QIODevice>
#include <QStringDecoder>

#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillon {
namespace {

[[noreturn]] void fail(const char* text)
{
    throw AesError(QString::fromUtf8(text));
}
[[noreturn]] void formatError()
{
    fail("格式錯誤，解密失敗！");
}
[[noreturn]] void passwordError()
{
    fail("密碼錯誤，解密失敗！");
}

// Fields 2 to 4 of a container with their line breaks removed. The check value covers
// each character as the byte of its code; for decoding, a character outside ASCII becomes
// a byte that no Base64 alphabet holds. The views point into the container or into kept.
struct ContainerFields {
    QByteArrayView checkValue; // field 2
    QByteArrayView header;     // field 3, as the check value covers it
    QByteArrayView data;       // field 4, likewise
    QByteArrayView headerText; // field 3 for decoding
    QByteArrayView dataText;   // field 4 for decoding
    QByteArray kept[5];
};

QByteArrayView withoutLineBreaks(QByteArrayView bytes, QByteArray& kept)
{
    if (!bytes.contains('\r') && !bytes.contains('\n')) return bytes;
    kept.reserve(bytes.size());
    for (char c : bytes)
        if (c != '\r' && c != '\n') kept.append(c);
    return kept;
}

QByteArrayView charBytes(QStringView text, bool forDecoding, QByteArray& kept)
{
    kept.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\r' || u == u'\n') continue;
        kept.append(static_cast<char>(forDecoding && u > 0x7F ? 0x80 : (u & 0xFF)));
    }
    return kept;
}

bool isPlainAscii(QByteArrayView bytes)
{
    return !bytes.contains('"') && isAscii(bytes);
}

// The container read as text: a byte-order mark selects the encoding, otherwise the ANSI
// code page. Pure ASCII without quotes (every container this system meets) is split as bytes.
void splitContainer(const QByteArray& sealed, ContainerFields& f)
{
    const auto bom = QStringConverter::encodingForData(sealed);
    if (!bom && isPlainAscii(sealed)) {
        qsizetype commas[3];
        int count = 0;
        for (qsizetype at = sealed.indexOf(','); at >= 0; at = sealed.indexOf(',', at + 1)) {
            if (count == 3) formatError();
            commas[count++] = at;
        }
        if (count != 3) formatError();
        const QByteArrayView all(sealed);
        f.checkValue = withoutLineBreaks(all.sliced(commas[0] + 1, commas[1] - commas[0] - 1), f.kept[0]);
        f.header = f.headerText = withoutLineBreaks(all.sliced(commas[1] + 1, commas[2] - commas[1] - 1), f.kept[1]);
        f.data = f.dataText = withoutLineBreaks(all.sliced(commas[2] + 1), f.kept[2]);
        return;
    }
    QString text;
    if (bom) {
        QStringDecoder decoder(*bom);
        text = decoder(sealed);
    } else {
        text = fromAnsi(sealed);
    }
    if (!text.contains(QLatin1Char(','))) formatError();
    const QStringList fields = splitCommaText(text);
    if (fields.size() != 4) formatError();
    f.checkValue = charBytes(fields[1], false, f.kept[0]);
    f.header = charBytes(fields[2], false, f.kept[1]);
    f.data = charBytes(fields[3], false, f.kept[2]);
    f.headerText = charBytes(fields[2], true, f.kept[3]);
    f.dataText = charBytes(fields[3], true, f.kept[4]);
}

// Read size of the container in pieces: a piece, its bytes and its plain text stay in the
// core's own cache while they are checked, decoded, decrypted and written.
constexpr qsizetype kPiece = qsizetype(1) << 18;
constexpr qsizetype kBlock = 16;

bool isSpecial(char c)
{
    return static_cast<unsigned char>(c) >= 0x80 || c == '"' || c == ',' || c == '\r' || c == '\n';
}

// Whether the bytes hold any that takes the container off the plain path: outside ASCII, a
// quote, a comma, a line break.
bool hasSpecialByte(QByteArrayView bytes)
{
    const char* p = bytes.data();
    qsizetype i = 0;
#if defined(__SSE2__)
    __m128i seen = _mm_setzero_si128();
    for (; i + 16 <= bytes.size(); i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i marks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8(','))),
                                           _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
        seen = _mm_or_si128(seen, _mm_or_si128(v, marks)); // the top bit: outside ASCII, or marked
    }
    if (_mm_movemask_epi8(seen) != 0) return true;
#endif
    for (; i < bytes.size(); ++i)
        if (isSpecial(p[i])) return true;
    return false;
}

// The plain text's way to the device. The first failed write is kept for the end: a failed
// decryption is reported before it, as when the file was written only after decrypting.
class PlainOutput {
public:
    explicit PlainOutput(QFileDevice& out) : m_out(out) {}
    void write(const char* data, qsizetype n, quint32& crc)
    {
        crc = crc32Of(QByteArrayView(data, n), crc);
        if (!m_failed && n > 0 && m_out.write(data, n) != n) m_failed = true;
    }
    bool failed() const { return m_failed; }

private:
    QFileDevice& m_out;
    bool m_failed = false;
};

} // namespace

bool FilingContainer::checkAESHeader(QIODevice& Source)
{
    if (Source.isSequential()) return Source.peek(3) == "AES";
    const qint64 saved = Source.pos();
    Source.seek(0);
    char start[3];
    const bool isAes = Source.read(start, 3) == 3 && QByteArrayView(start, 3) == "AES";
    Source.seek(saved);
    return isAes;
}

void FilingContainer::doEncrypt(QIODevice& stream, const QString& password)
{
    if (legacyOnly) {
        encryptLegacy(readWhole(stream), password);
        return;
    }
    encryptContainer(readWhole(stream), password);
}

void FilingContainer::doDecrypt(QIODevice& stream, const QString& password)
{
    if (!legacyOnly && (checkAESHeader(stream) || !allowLegacy)) {
        decryptContainer(readWhole(stream), password);
        return;
    }
    decryptLegacy(readWhole(stream), password);
}

void FilingContainer::decryptFileTo(const QString& FilePathWithName, QFileDevice& out, const QString& password)
{
    if (FilePathWithName.isEmpty()) fail("File Name is Empty!!");
    QFile file(FilePathWithName);
    detail::openForReading(file, QIODevice::Unbuffered);
    const qint64 start = out.pos();
    const bool aes = checkAESHeader(file);
    const bool container = !legacyOnly && (aes || !allowLegacy);
    if (container && aes && streamContainer(file, out, password)) return;

    // Anything off the plain path is read whole, as decryptByFile reads it.
    if (!out.seek(start) || !out.resize(start)) throw IoError(cannotWriteFileText(out.fileName()));
    if (container) decryptContainer(readWhole(file), password);
    else decryptLegacy(readWhole(file), password);
    const QByteArray plain = std::exchange(m_result, QByteArray());
    if (out.write(plain) != plain.size()) throw IoError(cannotWriteFileText(out.fileName()));
}

// The plain path of decryptContainer: a container of ASCII without quotes, read a piece at a
// time. False, with nothing decided, for anything the reading of the whole text must judge
// (another layout, an unreadable header); the failures it reports itself are the ones that
// reading reports for the same bytes.
bool FilingContainer::streamContainer(QIODevice& in, QFileDevice& out, const QString& password)
{
    if (password.size() < 6) fail("Password of length must At least 6 !!"); // characters, not code page bytes
    const AesCipher aes(password);
    QByteArray piece(kPiece, Qt::Uninitialized);

    // Fields 1 to 3, up to the third comma.
    QByteArray head;
    QByteArrayView rest;
    for (int commas = 0; commas < 3;) {
        const qint64 n = in.read(piece.data(), kPiece);
        if (n <= 0) return false;
        qsizetype at = 0;
        for (; at < n && commas < 3; ++at) {
            const char c = piece.constData()[at];
            if (static_cast<unsigned char>(c) >= 0x80 || c == '"') return false;
            if (c == ',') ++commas;
        }
        head.append(piece.constData(), at);
        rest = QByteArrayView(piece.constData() + at, n - at);
    }
    const QList<QByteArray> fields = head.split(',');
    QByteArray kept[2];
    const QByteArrayView checkValue = withoutLineBreaks(fields[1], kept[0]);
    const QByteArrayView header = withoutLineBreaks(fields[2], kept[1]);
    quint32 check = crc32Of(",", crc32Of(header));
    try {
        decryptHeader.readHeader(QString::fromLatin1(header));
    } catch (const Error&) {
        return false;
    }

    // Field 4: each piece joins the check value, is decoded behind the cipher bytes left over
    // from the piece before, and its whole blocks decrypted in place. The last plain block waits
    // in front of them until the next piece shows it was not the last (its padding is cut).
    const std::unique_ptr<detail::AesCbc> cbc = aes.cbcDecryptor();
    Base64Decoder decoder;
    QByteArray workBuffer(kBlock + kBlock + kPiece + Base64Decoder::kSlack, Qt::Uninitialized);
    char* const work = workBuffer.data();
    char* const cipher = work + kBlock;
    bool held = false;
    qsizetype carry = 0;
    quint32 plainCrc = 0;
    PlainOutput output(out);
    QByteArray clean;
    const auto take = [&](QByteArrayView bytes) {
        if (hasSpecialByte(bytes)) {
            clean.resize(0);
            clean.reserve(bytes.size());
            for (char c : bytes) {
                if (c == '\r' || c == '\n') continue;
                if (isSpecial(c)) return false;
                clean.append(c);
            }
            bytes = clean;
        }
        check = crc32Of(bytes, check);
        const qsizetype total = carry + decoder.feed(bytes, cipher + carry);
        const qsizetype whole = total / kBlock * kBlock;
        if (whole == 0) {
            carry = total;
            return true;
        }
        cbc->process(QByteArrayView(cipher, whole), cipher);
        const char* from = held ? work : cipher;
        output.write(from, cipher + whole - kBlock - from, plainCrc);
        std::memcpy(work, cipher + whole - kBlock, kBlock);
        held = true;
        carry = total - whole;
        std::memmove(cipher, cipher + whole, size_t(carry));
        return true;
    };
    if (!take(rest)) return false;
    for (;;) {
        const qint64 n = in.read(piece.data(), kPiece);
        if (n < 0) return false;
        if (n == 0) break;
        if (!take(QByteArrayView(piece.constData(), n))) return false;
    }

    if (crc32Text(check).toLatin1() != checkValue) formatError();
    // From here on the whole reading fails as a wrong password.
    qsizetype total = carry;
    try {
        total += decoder.finish(cipher + carry);
    } catch (const Error&) {
        m_result.clear();
        passwordError();
    }
    if (total % kBlock != 0) {
        m_result.clear();
        passwordError();
    }
    cbc->process(QByteArrayView(cipher, total), cipher);
    if (held || total > 0) {
        const char* from = held ? work : cipher;
        const qsizetype all = cipher + total - from;
        output.write(from, all - kBlock + AesCipher::keptOfLastBlock(from + all - kBlock), plainCrc);
    }
    m_result.clear();
    if (crc32Text(plainCrc) != decryptHeader.plainCRC()) passwordError();
    if (output.failed()) throw IoError(cannotWriteFileText(out.fileName()));
    return true;
}

void FilingContainer::encryptContainer(const QByteArray& plain, const QString& password)
{
    if (password.size() < 6) fail("Password of length must At least 6 !!"); // characters, not code page bytes
    const AesCipher aes(password);
    m_result.clear();

    encryptHeader.setField(ContainerHeader::PlainCRCIndex, crc32Text(plain));
    const QByteArray data = Base64::encodeToBytes(aes.encrypt(plain), true);
    const QByteArray header = encryptHeader.getHeader().toLatin1();
    const quint32 check = crc32Of(data, crc32Of(",", crc32Of(header)));

    QByteArray out;
    out.reserve(4 + 8 + 1 + header.size() + 1 + data.size());
    out.append("AES,").append(crc32Text(check).toLatin1()).append(',').append(header).append(',').append(data);
    m_result = out;
}

void FilingContainer::decryptContainer(QByteArray sealed, const QString& password)
{
    if (password.size() < 6) fail("Password of length must At least 6 !!"); // characters, not code page bytes
    const AesCipher aes(password);

    ContainerFields fields;
    splitContainer(sealed, fields);
    const quint32 check = crc32Of(fields.data, crc32Of(",", crc32Of(fields.header)));
    if (crc32Text(check).toLatin1() != fields.checkValue) formatError();

    decryptHeader.readHeader(QString::fromLatin1(fields.headerText));

    // The data is decoded and decrypted in the container's own buffer: the header and the
    // check value have been read, and the bytes never overtake the text being decoded.
    QByteArray plain;
    try {
        const qsizetype n = detail::base64DecodeInto(fields.dataText, sealed.data());
        sealed.truncate(n);
        plain = aes.decrypt(std::move(sealed));
    } catch (const Error&) {
        m_result.clear();
        passwordError();
    }
    if (crc32Text(plain) != decryptHeader.plainCRC()) {
        m_result.clear();
        passwordError();
    }
    m_result = plain;
}

} // namespace quillon
