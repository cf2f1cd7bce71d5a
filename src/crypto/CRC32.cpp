/*
 * Gives the CRC-32 text of a stream, a string or a file; streams and files share crcOfDevice(),
 * which reads chunk by chunk and carries the running value along.
 */
#include "crypto/CRC32.h"

#include "crypto/Digests.h"
#include "platform/Error.h"

#include <QFile>
#include <QIODevice>

namespace quillon {
namespace {

constexpr qint64 kChunk = 65521;

quint32 crcOfDevice(QIODevice& device)
{
    QByteArray chunk(kChunk, Qt::Uninitialized);
    quint32 crc = 0;
    for (;;) {
        const qint64 n = device.read(chunk.data(), kChunk);
        if (n < 0) throw StreamError(QStringLiteral("Stream read error"));
        if (n == 0) break;
        crc = Crc32(QByteArrayView(chunk.constData(), n), crc);
    }
    return crc;
}

} // namespace

QString TCRC32::GetCRC32ByStream(QIODevice& Source)
{
    // A sequential device cannot seek, so it is read from where it stands.
    if (!Source.isSequential()) Source.seek(0);
    return Crc32Text(crcOfDevice(Source));
}

QString TCRC32::GetCRC32ByStr(QStringView s)
{
    QByteArray bytes(s.size(), Qt::Uninitialized);
    // U+0141 counts as 0x41, the same as "A".
    for (qsizetype i = 0; i < s.size(); ++i) bytes[i] = static_cast<char>(s[i].unicode() & 0xFF);
    return Crc32Text(bytes);
}

QString TCRC32::CalcFileByName(const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) return Crc32Text(quint32(0));
    // A read error gives the text of 0, as an unopened or empty file does.
    try {
        return Crc32Text(crcOfDevice(file));
    } catch (const StreamError&) {
        return Crc32Text(quint32(0));
    }
}

} // namespace quillon
