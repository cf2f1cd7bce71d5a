/*
 * Turns bytes into Base64 text and back, for input that is whole in memory. Both byte decoders
 * follow one path: trimmed() cuts blanks off the ends, withoutLineBreaks() makes a copy only when
 * a CR or LF is left inside, and decodeInto() checks the length, then the characters. The
 * QStringView overload first narrows its text to bytes and joins that path. Nothing is kept
 * between calls.
 */
#include "crypto/Base64.h"

#include "crypto/Base64Alphabet.h"

namespace quillon {
namespace {

using namespace base64;

// Decodes text already free of blanks around it and of CR/LF inside it into out, which
// has room for text.size() bytes; out may be the text's own start (each group is read
// before its bytes are written, and they never reach an unread group).
qsizetype decodeInto(QByteArrayView text, char* outBytes)
{
    const qsizetype len = text.size();
    if (len == 0) return 0;
    qsizetype outLen;
    // The length is judged before any character, so text wrong in both ways fails with the length
    // error. "QUI=" has 4 characters and gives 4 / 4 * 3 - 1 = 2 bytes.
    if (text.endsWith("==")) {
        if (len % 4 != 0) wrongLength();
        outLen = len / 4 * 3 - 2;
    } else if (text.endsWith('=')) {
        if (len % 4 != 0) wrongLength();
        outLen = len / 4 * 3 - 1;
    } else {
        // Without padding, a remainder of 1 holds only 6 bits, too few for a byte; 2 characters
        // give 1 byte and 3 give 2.
        if (len % 4 == 1) wrongLength();
        outLen = len / 4 * 3 + (len % 4 == 2 ? 1 : 0) + (len % 4 == 3 ? 2 : 0);
    }

    auto* o = reinterpret_cast<unsigned char*>(outBytes);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const qsizetype full = len / 4 * 4;
    for (qsizetype i = 0; i < full; i += 4) {
        quint32 v;
        if (!groupValue(p + i, v)) wrongCharacter();
        // A padded last group writes three bytes too; outLen leaves the surplus out. "QQ==" writes
        // 0x41, 0, 0 and counts 1.
        o[0] = static_cast<unsigned char>(v >> 16);
        o[1] = static_cast<unsigned char>(v >> 8);
        o[2] = static_cast<unsigned char>(v);
        o += 3;
    }
    const qsizetype rest = len - full;
    if (rest >= 2) {
        quint32 v;
        if (!tailValue(p + full, int(rest), v)) wrongCharacter();
        // Two bytes are written even when a tail of 2 characters counts for one; they fit, since
        // out has a byte per character.
        o[0] = static_cast<unsigned char>(v >> 16);
        o[1] = static_cast<unsigned char>(v >> 8);
    }
    return outLen;
}

QByteArray decodeClean(QByteArrayView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    out.truncate(decodeInto(text, out.data()));
    return out;
}

// The unsigned casts keep bytes from 0x80 up from comparing as negative and being cut as blanks.
// Text of blanks only gives an empty view.
QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
    return text.sliced(b, e - b);
}

} // namespace

QByteArray Base64::encodeToBytes(QByteArrayView bytes, bool TerminateWithEqualSigns)
{
    const qsizetype n = bytes.size();
    QByteArray out;
    out.reserve((n + 2) / 3 * 4);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    qsizetype i = 0;
    for (; i + 3 <= n; i += 3) {
        const unsigned v = (unsigned(p[i]) << 16) | (unsigned(p[i + 1]) << 8) | p[i + 2];
        const char group[4] = {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], kAlphabet[v & 63]};
        out.append(group, 4);
    }
    // With one byte left, 0x41, v is 0x410000; its top two 6-bit values are 16 and 16, giving "QQ"
    // and then "==" if wanted.
    if (n - i == 1) {
        const unsigned v = unsigned(p[i]) << 16;
        out.append(kAlphabet[v >> 18]).append(kAlphabet[(v >> 12) & 63]);
        if (TerminateWithEqualSigns) out.append("==");
    } else if (n - i == 2) {
        const unsigned v = (unsigned(p[i]) << 16) | (unsigned(p[i + 1]) << 8);
        out.append(kAlphabet[v >> 18]).append(kAlphabet[(v >> 12) & 63]).append(kAlphabet[(v >> 6) & 63]);
        if (TerminateWithEqualSigns) out.append('=');
    }
    return out;
}

QString Base64::encode(QByteArrayView bytes, bool TerminateWithEqualSigns)
{
    return QString::fromLatin1(encodeToBytes(bytes, TerminateWithEqualSigns));
}

static QByteArray withoutLineBreaks(QByteArrayView core)
{
    QByteArray clean;
    clean.reserve(core.size());
    for (char c : core)
        if (c != '\r' && c != '\n') clean.append(c);
    return clean;
}

QByteArray Base64::decode(QByteArrayView EncodedText)
{
    const QByteArrayView core = trimmed(EncodedText);
    if (!core.contains('\r') && !core.contains('\n')) return decodeClean(core);
    return decodeClean(withoutLineBreaks(core));
}

qsizetype detail::base64DecodeInto(QByteArrayView EncodedText, char* out)
{
    const QByteArrayView core = trimmed(EncodedText);
    if (!core.contains('\r') && !core.contains('\n')) return decodeInto(core, out);
    return decodeInto(withoutLineBreaks(core), out);
}

QByteArray Base64::decode(QStringView EncodedText)
{
    // One byte per character; a character outside Latin-1 can only be a wrong character.
    QByteArray bytes(EncodedText.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < EncodedText.size(); ++i) {
        // 0x80 is above 32 and outside the alphabet, so it survives trimming and is refused in
        // decodeInto().
        const char16_t u = EncodedText[i].unicode();
        bytes[i] = static_cast<char>(u <= 0x7F ? u : 0x80);
    }
    return decode(QByteArrayView(bytes));
}

QString Base64::newLineAfterColumn(const QString& EncodedText, int Column)
{
    if (Column <= 0) return EncodedText;
    QString out;
    // 10 characters with Column 4 make lines of 4, 4 and 2 with two breaks: 10 + 10 / 4 * 2 = 14.
    out.reserve(EncodedText.size() + EncodedText.size() / Column * 2);
    for (qsizetype i = 0; i < EncodedText.size(); i += Column) {
        if (i > 0) out += QStringLiteral("\r\n");
        out += QStringView(EncodedText).mid(i, Column);
    }
    return out;
}

} // namespace quillon
