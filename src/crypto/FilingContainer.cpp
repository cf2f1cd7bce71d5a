#include "crypto/FilingContainer.h"

#include "crypto/AnsiText.h"
#include "crypto/Base64.h"
#include "crypto/Crc32.h"
#include "crypto/Digests.h"
#include "platform/AnsiCodec.h"
#include "platform/Bytes.h"
#include "platform/Error.h"

#include <QIODevice>
#include <QStringDecoder>

#include <cstring>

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

void FilingContainer::doEncrypt(QIODevice& stream)
{
    if (legacyOnly) {
        encryptLegacy(readWhole(stream));
        return;
    }
    encryptContainer(readWhole(stream));
}

void FilingContainer::doDecrypt(QIODevice& stream)
{
    if (!legacyOnly && (checkAESHeader(stream) || !allowLegacy)) {
        decryptContainer(readWhole(stream));
        return;
    }
    decryptLegacy(readWhole(stream));
}

void FilingContainer::encryptContainer(const QByteArray& plain)
{
    if (password.size() < 6) fail("Password of length must At least 6 !!"); // characters, not code page bytes
    m_aes.setPassword(password);
    m_result.clear();

    encryptHeader.setField(ContainerHeader::PlainCRCIndex, crc32Text(plain));
    const QByteArray data = Base64::encodeToBytes(m_aes.encrypt(plain), true);
    const QByteArray header = encryptHeader.getHeader().toLatin1();
    const quint32 check = crc32Of(data, crc32Of(",", crc32Of(header)));

    QByteArray out;
    out.reserve(4 + 8 + 1 + header.size() + 1 + data.size());
    out.append("AES,").append(crc32Text(check).toLatin1()).append(',').append(header).append(',').append(data);
    m_result = out;
}

void FilingContainer::decryptContainer(QByteArray sealed)
{
    if (password.size() < 6) fail("Password of length must At least 6 !!"); // characters, not code page bytes
    m_aes.setPassword(password);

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
        plain = m_aes.decrypt(std::move(sealed));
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
