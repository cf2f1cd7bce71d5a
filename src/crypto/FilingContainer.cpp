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
#include "platform/OutputFile.h"

#include <QFile>
#include <QIODevice>
#include <QStringDecoder>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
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

// Fields 2 to 4 of a container read as text, line breaks removed. The check value covers
// each character as the byte of its code; for decoding, a character outside ASCII becomes
// a byte that no Base64 alphabet holds.
struct ContainerFields {
    QByteArray checkValue; // field 2
    QByteArray header;     // field 3, as the check value covers it
    QByteArray data;       // field 4, likewise
    QByteArray headerText; // field 3 for decoding
    QByteArray dataText;   // field 4 for decoding
};

QByteArrayView withoutLineBreaks(QByteArrayView bytes, QByteArray& kept)
{
    if (!bytes.contains('\r') && !bytes.contains('\n')) return bytes;
    kept.reserve(bytes.size());
    for (char c : bytes)
        if (c != '\r' && c != '\n') kept.append(c);
    return kept;
}

QByteArray charBytes(QStringView text, bool forDecoding)
{
    QByteArray kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\r' || u == u'\n') continue;
        kept.append(static_cast<char>(forDecoding && u > 0x7F ? 0x80 : (u & 0xFF)));
    }
    return kept;
}

// The container read as text: a byte-order mark selects the encoding, otherwise the ANSI
// code page. The reading for every container the plain path does not take.
ContainerFields splitContainerText(const QByteArray& sealed)
{
    QString text;
    if (const auto bom = QStringConverter::encodingForData(sealed)) {
        QStringDecoder decoder(*bom);
        text = decoder(sealed);
    } else {
        text = fromAnsi(sealed);
    }
    if (!text.contains(QLatin1Char(','))) formatError();
    const QStringList fields = splitCommaText(text);
    if (fields.size() != 4) formatError();
    return {charBytes(fields[1], false), charBytes(fields[2], false), charBytes(fields[3], false), charBytes(fields[2], true),
            charBytes(fields[3], true)};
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

// The way out of a container's text or plain bytes, to a device or into a buffer, with the
// CRC of what went through (continuing crc). The first failed write is kept for the end: a
// failed decryption is reported before it, as when the file was written only after decrypting.
class CheckedOutput {
public:
    explicit CheckedOutput(QFileDevice& out, quint32 crc = 0) : m_device(&out), m_crc(crc) {}
    explicit CheckedOutput(QByteArray& out, quint32 crc = 0) : m_buffer(&out), m_crc(crc) {}
    void write(const char* data, qsizetype n)
    {
        m_crc = crc32Of(QByteArrayView(data, n), m_crc);
        if (m_buffer) m_buffer->append(data, n);
        else if (!m_failed && n > 0 && m_device->write(data, n) != n) m_failed = true;
    }
    quint32 crc() const { return m_crc; }
    bool failed() const { return m_failed; }

private:
    QFileDevice* m_device = nullptr;
    QByteArray* m_buffer = nullptr;
    quint32 m_crc = 0;
    bool m_failed = false;
};

// Field 4 a piece at a time: each piece joins the check value, is decoded behind the cipher
// bytes left over from the piece before, and its whole blocks decrypted in place. The last
// plain block waits in front of them until the next piece shows it was not the last (its
// padding is cut). Both readings of a container, the plain one and the one as text, end here.
class SealedData {
public:
    SealedData(const AesCipher& aes, quint32 check, CheckedOutput& output)
        : m_cbc(aes.cbcDecryptor()),
          m_buffer(kBlock + kBlock + kPiece + Base64Decoder::kSlack, Qt::Uninitialized),
          m_output(output),
          m_check(check)
    {}

    // The bytes of the field without line breaks: as the check value covers them, and as the
    // decoder reads them (the same but for text read through a code page).
    void take(QByteArrayView checked, QByteArrayView decoded)
    {
        m_check = crc32Of(checked, m_check);
        for (qsizetype at = 0; at < decoded.size(); at += kPiece)
            decode(decoded.sliced(at, std::min(kPiece, decoded.size() - at)));
    }
    quint32 check() const { return m_check; }

    // The held bytes and the last block; then the plain text's CRC against the header's.
    // Every failure here is that of a wrong password.
    void finish(const QString& plainCrc)
    {
        char* const cipher = m_buffer.data() + kBlock;
        qsizetype total = m_carry;
        try {
            total += m_decoder.finish(cipher + m_carry);
        } catch (const Error&) {
            passwordError();
        }
        if (total % kBlock != 0) passwordError();
        m_cbc->process(QByteArrayView(cipher, total), cipher);
        if (m_held || total > 0) {
            const char* from = m_held ? m_buffer.constData() : cipher;
            const qsizetype all = cipher + total - from;
            m_output.write(from, all - kBlock + AesCipher::keptOfLastBlock(from + all - kBlock));
        }
        if (crc32Text(m_output.crc()) != plainCrc) passwordError();
    }

private:
    void decode(QByteArrayView bytes)
    {
        char* const work = m_buffer.data();
        char* const cipher = work + kBlock;
        const qsizetype total = m_carry + m_decoder.feed(bytes, cipher + m_carry);
        const qsizetype whole = total / kBlock * kBlock;
        if (whole == 0) {
            m_carry = total;
            return;
        }
        m_cbc->process(QByteArrayView(cipher, whole), cipher);
        const char* from = m_held ? work : cipher;
        m_output.write(from, cipher + whole - kBlock - from);
        std::memcpy(work, cipher + whole - kBlock, kBlock);
        m_held = true;
        m_carry = total - whole;
        std::memmove(cipher, cipher + whole, size_t(m_carry));
    }

    const std::unique_ptr<detail::AesCbc> m_cbc;
    Base64Decoder m_decoder;
    QByteArray m_buffer; // the held plain block, then the cipher bytes of a piece
    CheckedOutput& m_output;
    quint32 m_check;
    qsizetype m_carry = 0;
    bool m_held = false;
};

// The plain path: a container of ASCII without quotes, read a piece at a time and fed to
// SealedData as it comes. take() says false, with nothing decided, for anything the reading
// as text must judge (another layout, an unreadable header); the failures it reports itself
// are the ones that reading reports for the same bytes.
class PlainContainer {
public:
    PlainContainer(const AesCipher& aes, CheckedOutput& output) : m_aes(aes), m_output(output) {}

    bool take(QByteArrayView piece)
    {
        if (!m_data) {
            qsizetype at = 0;
            for (; at < piece.size() && m_commas < 3; ++at) {
                const char c = piece[at];
                if (static_cast<unsigned char>(c) >= 0x80 || c == '"') return false;
                if (c == ',') ++m_commas;
            }
            m_head.append(piece.first(at));
            if (m_commas < 3) return true;
            if (!startData()) return false;
            piece = piece.sliced(at);
        }
        if (hasSpecialByte(piece)) {
            m_clean.resize(0);
            m_clean.reserve(piece.size());
            for (char c : piece) {
                if (c == '\r' || c == '\n') continue;
                if (isSpecial(c)) return false;
                m_clean.append(c);
            }
            piece = m_clean;
        }
        m_data->take(piece, piece);
        return true;
    }

    // False when the text ended before field 4.
    bool finish(ContainerHeader& decryptHeader)
    {
        if (!m_data) return false;
        if (crc32Text(m_data->check()).toLatin1() != m_checkValue) formatError();
        decryptHeader = m_header;
        m_data->finish(m_header.plainCRC());
        return true;
    }

private:
    bool startData()
    {
        const QList<QByteArray> fields = m_head.split(',');
        QByteArray kept[2];
        m_checkValue = withoutLineBreaks(fields[1], kept[0]).toByteArray();
        const QByteArrayView header = withoutLineBreaks(fields[2], kept[1]);
        try {
            m_header.readHeader(QString::fromLatin1(header));
        } catch (const Error&) {
            return false;
        }
        m_data.emplace(m_aes, crc32Of(",", crc32Of(header)), m_output);
        return true;
    }

    const AesCipher& m_aes;
    CheckedOutput& m_output;
    QByteArray m_head; // fields 1 to 3 and their commas
    int m_commas = 0;
    QByteArray m_checkValue;
    ContainerHeader m_header;
    std::optional<SealedData> m_data;
    QByteArray m_clean;
};

// Plain bytes sealed as field 4 a piece at a time: encrypted on the calling thread while a
// helper turns the piece before into Base64 (in a buffer sized once) and hands it on, so the
// chained cipher, which cannot be split, is the only work in line. A piece is a whole number
// of Base64 groups of whole blocks, so the pieces' texts joined are the text of the whole.
constexpr qsizetype kPlainPiece = 3 * (qsizetype(1) << 16);
static_assert(kPlainPiece % (3 * kBlock) == 0);

class DataSealer {
public:
    DataSealer(const AesCipher& aes, CheckedOutput& output)
        : m_cbc(aes.cbcEncryptor()),
          m_plain(kPlainPiece, Qt::Uninitialized),
          m_output(output)
    {
        for (Slot& slot : m_slots) {
            slot.cipher.resize(kPlainPiece);
            slot.text.resize(detail::base64EncodedSize(kPlainPiece));
        }
    }
    ~DataSealer() { stop(); }
    DataSealer(const DataSealer&) = delete;
    DataSealer& operator=(const DataSealer&) = delete;

    void take(QByteArrayView plain)
    {
        m_total += plain.size();
        while (!plain.isEmpty()) {
            if (m_pending == 0 && plain.size() >= kPlainPiece) {
                seal(plain.first(kPlainPiece), false);
                plain = plain.sliced(kPlainPiece);
                continue;
            }
            const qsizetype n = std::min(kPlainPiece - m_pending, plain.size());
            std::memcpy(m_plain.data() + m_pending, plain.data(), size_t(n));
            m_pending += n;
            plain = plain.sliced(n);
            if (m_pending == kPlainPiece) {
                seal(m_plain, false);
                m_pending = 0;
            }
        }
    }

    // The last block with its padding (empty plain bytes give an empty field); every piece
    // has been handed on when it returns.
    void finish()
    {
        if (m_total > 0) {
            const qsizetype whole = m_pending / kBlock * kBlock;
            const qsizetype rest = m_pending - whole;
            // The padding fits: fewer than kPlainPiece bytes wait here.
            std::memset(m_plain.data() + m_pending, int(kBlock - rest), size_t(kBlock - rest));
            seal(QByteArrayView(m_plain.constData(), whole + kBlock), true);
            m_pending = 0;
        }
        stop();
    }

    qint64 total() const { return m_total; }

private:
    struct Slot {
        QByteArray cipher;
        QByteArray text;
        qsizetype size = 0;
        bool last = false;
        bool full = false; // encrypted, not yet handed on
    };

    void seal(QByteArrayView plain, bool last)
    {
        Slot& slot = m_slots[m_next];
        m_next ^= 1;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return !slot.full; });
        }
        m_cbc->process(plain, slot.cipher.data());
        slot.size = plain.size();
        slot.last = last;
        {
            const std::lock_guard lock(m_mutex);
            slot.full = true;
        }
        m_changed.notify_all();
        if (!m_helper.joinable()) m_helper = std::thread([this] { handOn(); });
    }

    // The helper: each slot in turn, as it is filled, until told to stop with all handed on.
    void handOn()
    {
        for (int at = 0;; at ^= 1) {
            Slot& slot = m_slots[at];
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] { return slot.full || m_stopping; });
                if (!slot.full) return;
            }
            const qsizetype n =
                detail::base64EncodeInto(QByteArrayView(slot.cipher.constData(), slot.size), slot.text.data(), slot.last);
            m_output.write(slot.text.constData(), n);
            {
                const std::lock_guard lock(m_mutex);
                slot.full = false;
            }
            m_changed.notify_all();
        }
    }

    void stop()
    {
        if (!m_helper.joinable()) return;
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        m_helper.join();
    }

    const std::unique_ptr<detail::AesCbc> m_cbc;
    QByteArray m_plain; // plain bytes that wait for a whole piece, then the padding
    CheckedOutput& m_output;
    Slot m_slots[2];
    int m_next = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stopping = false;
    std::thread m_helper;
    qsizetype m_pending = 0;
    qint64 m_total = 0;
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

bool FilingContainer::streamContainer(QIODevice& in, QFileDevice& out, const QString& password)
{
    if (password.size() < 6) fail("Password of length must At least 6 !!"); // characters, not code page bytes
    const AesCipher aes(password);
    CheckedOutput output(out);
    PlainContainer reader(aes, output);
    QByteArray piece(kPiece, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(piece.data(), kPiece);
        if (n < 0) return false;
        if (n == 0) break;
        if (!reader.take(QByteArrayView(piece.constData(), n))) return false;
    }
    m_result.clear();
    if (!reader.finish(decryptHeader)) return false;
    if (output.failed()) throw IoError(cannotWriteFileText(out.fileName()));
    return true;
}

QByteArray FilingContainer::sealedHead(const QString& plainCrc)
{
    encryptHeader.setField(ContainerHeader::PlainCRCIndex, plainCrc);
    return encryptHeader.getHeader().toLatin1();
}

// The text in front of field 4; its check value is filled in once field 4 is known.
static QByteArray containerHead(const QByteArray& header)
{
    return "AES," + QByteArray(8, '0') + ',' + header + ',';
}

void FilingContainer::encryptContainer(const QByteArray& plain, const QString& password)
{
    if (password.size() < 6) fail("Password of length must At least 6 !!"); // characters, not code page bytes
    const AesCipher aes(password);
    m_result.clear();

    const QByteArray header = sealedHead(crc32Text(plain));
    QByteArray out = containerHead(header);
    out.reserve(out.size() + (plain.isEmpty() ? 0 : detail::base64EncodedSize(plain.size() / kBlock * kBlock + kBlock)));
    CheckedOutput output(out, crc32Of(",", crc32Of(header)));
    DataSealer sealer(aes, output);
    sealer.take(plain);
    sealer.finish();
    out.replace(4, 8, crc32Text(output.crc()).toLatin1());
    m_result = std::move(out);
}

void FilingContainer::encryptFileTo(const QString& FilePathWithName, const QString& FileName, const QString& password)
{
    if (legacyOnly) {
        encryptByFile(FilePathWithName, password);
        saveToFile(FileName);
        return;
    }
    if (FilePathWithName.isEmpty()) fail("File Name is Empty!!");
    QFile file(FilePathWithName);
    detail::openForReading(file, QIODevice::Unbuffered);
    if (password.size() < 6) fail("Password of length must At least 6 !!"); // characters, not code page bytes
    const AesCipher aes(password);

    // The header holds the plain bytes' CRC: they are read twice, and must not change between.
    QByteArray piece(kPlainPiece, Qt::Uninitialized);
    const auto readAll = [&](auto&& take) {
        if (!file.seek(0)) throw StreamError(QStringLiteral("Stream read error"));
        quint32 crc = 0;
        for (;;) {
            const qint64 n = file.read(piece.data(), kPlainPiece);
            if (n < 0) throw StreamError(QStringLiteral("Stream read error"));
            if (n == 0) return crc;
            crc = crc32Of(QByteArrayView(piece.constData(), n), crc);
            take(QByteArrayView(piece.constData(), n));
        }
    };
    qint64 size = 0;
    const quint32 plainCrc = readAll([&](QByteArrayView bytes) { size += bytes.size(); });
    m_inputFileName = FilePathWithName;

    if (FileName.isEmpty()) fail("File Name is Empty!!");
    OutputFile out(FileName);
    detail::openForWriting(out);
    const QByteArray header = sealedHead(crc32Text(plainCrc));
    bool written = out.write(containerHead(header));
    CheckedOutput output(out.device(), crc32Of(",", crc32Of(header)));
    DataSealer sealer(aes, output);
    if (readAll([&](QByteArrayView bytes) { sealer.take(bytes); }) != plainCrc || sealer.total() != size)
        throw StreamError(QStringLiteral("Stream read error"));
    sealer.finish();
    written = written && !output.failed() && out.device().seek(4) && out.write(crc32Text(output.crc()).toLatin1());
    if (!written || !out.commit()) throw IoError(cannotWriteFileText(FileName));
    m_result.clear();
    m_outputFileName = FileName;
}

// The bytes in memory go the way of the pieces, as one piece; off the plain path they are
// read as text and their field 4 is fed whole.
void FilingContainer::decryptContainer(QByteArray sealed, const QString& password)
{
    if (password.size() < 6) fail("Password of length must At least 6 !!"); // characters, not code page bytes
    const AesCipher aes(password);
    QByteArray plain;
    plain.reserve(sealed.size() / 4 * 3);
    CheckedOutput output(plain);
    try {
        PlainContainer reader(aes, output);
        if (!reader.take(sealed) || !reader.finish(decryptHeader)) {
            plain.resize(0);
            const ContainerFields fields = splitContainerText(sealed);
            SealedData data(aes, crc32Of(",", crc32Of(fields.header)), output);
            data.take(fields.data, fields.dataText);
            if (crc32Text(data.check()).toLatin1() != fields.checkValue) formatError();
            decryptHeader.readHeader(QString::fromLatin1(fields.headerText));
            data.finish(decryptHeader.plainCRC());
        }
    } catch (const Error&) {
        m_result.clear();
        throw;
    }
    m_result = std::move(plain);
}

} // namespace quillon
