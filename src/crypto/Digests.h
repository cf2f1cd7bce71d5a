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

MD5Digest Md5OfBytes(QByteArrayView bytes);
// Digest of the text's bytes in the ANSI code page.
MD5Digest Md5OfText(const QString& text);
// Digest of the whole stream, read from its start in chunks of 4096 bytes; the stream's
// position is restored afterwards. Read errors of the stream propagate as StreamError.
MD5Digest Md5OfStream(QIODevice& stream);
// 32 lowercase hexadecimal digits.
QString Md5Text(const MD5Digest& digest);
QByteArray Md5Bytes(const MD5Digest& digest);

// The standard CRC-32 (the one of zlib) of the bytes, and its text: 8 uppercase hex digits.
quint32 Crc32(QByteArrayView bytes, quint32 crc = 0);
QString Crc32Text(QByteArrayView bytes);
QString Crc32Text(quint32 crc);

// Two uppercase hexadecimal digits per byte.
QString HexText(QByteArrayView bytes);
// Each pair of hexadecimal digits (either case) gives one byte. Text of odd length or with
// a character that is not a hexadecimal digit fails with Error "Invalid hexadecimal text".
QByteArray HexToBytes(QStringView text);

} // namespace quillon
