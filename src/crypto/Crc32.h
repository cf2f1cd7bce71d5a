#pragma once
// Crc32: the CRC-32 text of streams, texts and files.
#include <QString>

class QIODevice;

namespace quillon {

class Crc32 {
public:
    QString version() const { return QStringLiteral("1.0"); }

    // CRC-32 text of the stream from position 0 to its end, read in chunks of 65,521
    // bytes; the stream is left at its end.
    static QString getCRC32ByStream(QIODevice& Source);
    // CRC-32 text of the characters of s, each taken as one byte of its code (characters
    // above U+00FF contribute their low byte; callers pass ASCII).
    static QString getCRC32ByStr(QStringView s);
    // CRC-32 text of the file's bytes; a file that cannot be opened gives "00000000".
    static QString calcFileByName(const QString& FileName);
};

} // namespace quillon
