#pragma once
// MD5 digests, the CRC-32 text and hexadecimal text shared by the ciphers and the
// installed-files check.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>

class QIODevice;

namespace quillon {

// The 16 bytes of an MD5 digest.
using MD5Digest = std::array<unsigned char, 16>;

MD5Digest md5OfBytes(QByteArrayView bytes);
// Digest of the text's bytes in the ANSI code page.
MD5Digest md5OfText(const QString& text);
// Digest of the whole stream, read from its start in chunks of 4096 bytes; the stream's
// position is restored afterwards. Read errors of the stream propagate as StreamError.
MD5Digest md5OfStream(QIODevice& stream);
// 32 lowercase hexadecimal digits.
QString md5Text(const MD5Digest& digest);
QByteArray md5Bytes(const MD5Digest& digest);

// The standard CRC-32 (the one of zlib) of the bytes, and its text: 8 uppercase hex digits.
quint32 crc32Of(QByteArrayView bytes, quint32 crc = 0);
QString crc32Text(QByteArrayView bytes);
QString crc32Text(quint32 crc);

// Two uppercase hexadecimal digits per byte.
QString hexText(QByteArrayView bytes);
// Each pair of hexadecimal digits (either case) gives one byte. Text of odd length or with
// a character that is not a hexadecimal digit fails with Error "Invalid hexadecimal text".
QByteArray hexToBytes(QStringView text);

} // namespace quillon
