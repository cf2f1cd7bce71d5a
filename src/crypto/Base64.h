#pragma once
// Base64: Base64 with the standard alphabet, the decoder's tolerances and error texts.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quillon {

class Base64 {
public:
    // No line breaks; the final group is completed with "=" when padded.
    static QString encode(QByteArrayView bytes, bool padded = true);
    // The same as ASCII bytes.
    static QByteArray encodeToBytes(QByteArrayView bytes, bool padded = true);

    // Blanks (codes <= 32) around the text and every CR and LF inside it are ignored; "="
    // padding is optional. Fails with Error "Wrong decoded message length" or
    // "Wrong character in decoded message".
    static QByteArray decode(QStringView text);
    // The same over ANSI/ASCII bytes (every byte taken as one character).
    static QByteArray decode(QByteArrayView text);

    // Lines of `column` characters joined by CR LF, none after the last; column <= 0 returns
    // the text unchanged.
    static QString newLineAfterColumn(const QString& text, int column);
};

namespace detail {
// Room the text of n bytes needs, "=" included.
constexpr qsizetype base64EncodedSize(qsizetype n)
{
    return (n + 2) / 3 * 4;
}
// Writes the text of bytes to out (room for base64EncodedSize(bytes.size())) and returns its
// length. Pieces of a multiple of 3 bytes each give the text of the whole when joined.
qsizetype base64EncodeInto(QByteArrayView bytes, char* out, bool padded = true);
} // namespace detail

} // namespace quillon
