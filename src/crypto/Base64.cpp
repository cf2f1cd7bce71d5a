#include "crypto/Base64.h"

#include "crypto/Base64Alphabet.h"
#include "crypto/Base64Decoder.h"

namespace quillon {
namespace {

using namespace base64;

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

// The text in pieces fed once: one decoder for every text, whole or not.
QByteArray Base64::decode(QByteArrayView EncodedText)
{
    QByteArray out(EncodedText.size() + Base64Decoder::kSlack + 3, Qt::Uninitialized);
    Base64Decoder decoder;
    qsizetype n = decoder.feed(EncodedText, out.data());
    n += decoder.finish(out.data() + n);
    out.truncate(n);
    return out;
}

QByteArray Base64::decode(QStringView EncodedText)
{
    // One byte per character; a character outside Latin-1 can only be a wrong character.
    QByteArray bytes(EncodedText.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < EncodedText.size(); ++i) {
        const char16_t u = EncodedText[i].unicode();
        bytes[i] = static_cast<char>(u <= 0x7F ? u : 0x80);
    }
    return decode(QByteArrayView(bytes));
}

QString Base64::newLineAfterColumn(const QString& EncodedText, int Column)
{
    if (Column <= 0) return EncodedText;
    QString out;
    out.reserve(EncodedText.size() + EncodedText.size() / Column * 2);
    for (qsizetype i = 0; i < EncodedText.size(); i += Column) {
        if (i > 0) out += QStringLiteral("\r\n");
        out += QStringView(EncodedText).mid(i, Column);
    }
    return out;
}

} // namespace quillon
