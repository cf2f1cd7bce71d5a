/*
 * Computes the CRC-32 text of devices, strings and files; a device of any length needs one
 * 65521-byte buffer, since crcOfDevice() passes each result on as the start value for the next
 * chunk.
 */
#include "crypto/Crc32.h"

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
        // Only the n bytes read are counted, as a chunk may come back short.
        crc = crc32Of(QByteArrayView(chunk.constData(), n), crc);
    }
    return crc;
}

} // namespace

QString Crc32::getCRC32ByStream(QIODevice& Source)
{
    if (!Source.isSequential()) Source.seek(0);
    return crc32Text(crcOfDevice(Source));
}

QString Crc32::getCRC32ByStr(QStringView s)
{
    QByteArray bytes(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i) bytes[i] = static_cast<char>(s[i].unicode() & 0xFF);
    return crc32Text(bytes);
}

QString Crc32::calcFileByName(const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) return crc32Text(quint32(0));
    // Only StreamError is caught; it gives the text of 0, as an unopened or empty file does.
    try {
        return crc32Text(crcOfDevice(file));
    } catch (const StreamError&) {
        return crc32Text(quint32(0));
    }
}

} // namespace quillon
