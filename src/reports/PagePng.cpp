/*
 * Writes an image as a PNG by producing the chunks itself and compressing with zlib. savePagePng
 * writes the signature and header, feeds blocks of rows to the Deflater, and passes each filled
 * output buffer to PngFile as an IDAT chunk before closing with IEND. The chunks must be written
 * in this order, and a failed write ends the export with false.
 */
#include "reports/PagePng.h"

#include "crypto/Digests.h"

#include <QFile>
#include <QImage>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace quillon {
namespace {

// Size of the output buffer, and so the largest IDAT chunk: 262144 bytes.
constexpr qsizetype kOut = qsizetype(1) << 18;

class PngFile {
public:
    explicit PngFile(QFile& file) : m_file(file) {}

    bool chunk(const char* type, const unsigned char* data, qsizetype n)
    {
        unsigned char head[8];
        qToBigEndian<quint32>(quint32(n), head);
        std::memcpy(head + 4, type, 4);
        // The checksum covers the type and the data but not the length, so it starts at the type
        // and is carried on over the data.
        quint32 crc = crc32Of(QByteArrayView(head + 4, 4));
        crc = crc32Of(QByteArrayView(data, n), crc);
        unsigned char tail[4];
        qToBigEndian<quint32>(crc, tail);
        return write(head, 8) && write(data, n) && write(tail, 4);
    }
    bool write(const unsigned char* data, qsizetype n)
    {
        // An empty block counts as written without touching the file; IEND passes a null pointer
        // with length 0.
        return n == 0 || m_file.write(reinterpret_cast<const char*>(data), n) == n;
    }

private:
    QFile& m_file;
};

struct Deflater {
    z_stream z{};
    bool ready = false;
    // Window bits of 15 give a stream with zlib header and checksum, which PNG requires; a
    // negative value would give raw deflate data.
    Deflater() { ready = deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_RLE) == Z_OK; }
    ~Deflater()
    {
        if (ready) deflateEnd(&z);
    }
    // zlib's internal state points back to its z_stream, so a copied one would be unusable and
    // would be ended twice.
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
};

bool openNew(QFile& file)
{
    // The staging folder is the export's own; a page name met twice replaces the older file.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return true;
    return file.exists() && file.remove() && file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

} // namespace

bool savePagePng(const QImage& image, const QString& fileName)
{
    if (image.isNull()) return false;
    const bool grey = image.format() == QImage::Format_Grayscale8;
    const QImage rgb = grey ? QImage() : image.convertToFormat(QImage::Format_RGB32);
    const int width = image.width(), height = image.height();
    // The extra byte is the filter byte in front of each row.
    const qsizetype rowBytes = qsizetype(width) * (grey ? 1 : 3) + 1;

    QFile file(fileName);
    if (!openNew(file)) return false;
    PngFile png(file);
    Deflater deflater;
    if (!deflater.ready) return false;

    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char header[13];
    qToBigEndian<quint32>(quint32(width), header);
    qToBigEndian<quint32>(quint32(height), header + 4);
    header[8] = 8;               // bits per sample
    header[9] = grey ? 0 : 2;    // grey or RGB
    header[10] = header[11] = header[12] = 0; // deflate, adaptive filtering, not interlaced
    if (!png.write(kSignature, 8) || !png.chunk("IHDR", header, 13)) return false;

    // Rows, each after its filter byte 0 (none), a few at a time into the deflater.
    const int rowsPerStep = std::max(1, int((qsizetype(1) << 16) / rowBytes));
    // Holds about 64 KiB of rows: at a width of 2000 in RGB a row takes 6001 bytes, so 10 rows go
    // in each step. A row larger than that is still handled, one at a time.
    std::vector<unsigned char> rows(size_t(rowBytes) * size_t(rowsPerStep));
    std::vector<unsigned char> out(static_cast<size_t>(kOut));
    z_stream& z = deflater.z;
    z.next_out = out.data();
    z.avail_out = uInt(kOut);
    for (int y = 0; y < height;) {
        const int n = std::min(rowsPerStep, height - y);
        unsigned char* o = rows.data();
        for (int r = 0; r < n; ++r, ++y) {
            *o++ = 0;
            if (grey) {
                std::memcpy(o, image.constScanLine(y), size_t(width));
                o += width;
            } else {
                const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
                for (int x = 0; x < width; ++x) {
                    *o++ = uchar(qRed(in[x]));
                    *o++ = uchar(qGreen(in[x]));
                    *o++ = uchar(qBlue(in[x]));
                }
            }
        }
        // The row loop has already advanced y, so this is true for the block that holds the bottom
        // row.
        const bool last = y == height;
        z.next_in = rows.data();
        z.avail_in = uInt(o - rows.data());
        for (;;) {
            const int result = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            if (result == Z_STREAM_ERROR) return false;
            const bool end = result == Z_STREAM_END;
            // A chunk is written when the buffer is full, or at the end of the stream if anything
            // is left in it. Partly filled buffers carry over to the next block of rows.
            if (z.avail_out == 0 || (end && z.avail_out < uInt(kOut))) {
                if (!png.chunk("IDAT", out.data(), kOut - z.avail_out)) return false;
                z.next_out = out.data();
                z.avail_out = uInt(kOut);
            }
            // Before the last block it is enough that the input is used up. On the last block
            // deflate must be called until it reports the end of the stream, since output may
            // still be pending.
            if (end || (!last && z.avail_in == 0)) break;
        }
    }
    // QFile buffers its writes, so a full disk may only show when flushing.
    return png.chunk("IEND", nullptr, 0) && file.flush() && file.error() == QFileDevice::NoError;
}

} // namespace quillon
