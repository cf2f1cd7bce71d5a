#pragma once
// Base64: Base64 with the standard alphabet, the decoder's tolerances and error texts.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quillon {

class Base64 {
public:
    // No line breaks; the final group is completed with "=" when TerminateWithEqualSigns.
    static QString encode(QByteArrayView bytes, bool TerminateWithEqualSigns = true);
    // The same as ASCII bytes.
    static QByteArray encodeToBytes(QByteArrayView bytes, bool TerminateWithEqualSigns = true);

    // Blanks (codes <= 32) around the text and every CR and LF inside it are ignored; "="
    // padding is optional. Fails with Error "Wrong decoded message length" or
    // "Wrong character in decoded message".
    static QByteArray decode(QStringView EncodedText);
    // The same over ANSI/ASCII bytes (every byte taken as one character).
    static QByteArray decode(QByteArrayView EncodedText);

    // Lines of Column characters joined by CR LF, none after the last; Column <= 0 returns
    // the text unchanged.
    static QString newLineAfterColumn(const QString& EncodedText, int Column);
};

namespace detail {
// Decode of the crypto layer's own large inputs: writes the bytes to out, which has room
// for EncodedText.size() bytes and is either disjoint from the text or lies at or before its
// start in the same buffer (decoding in place). Returns their number; fails as Decode.
qsizetype base64DecodeInto(QByteArrayView EncodedText, char* out);
} // namespace detail

} // namespace quillon
