#include "crypto/Base64.h"

#include "platform/Error.h"

#include <array>

namespace quillon {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr signed char kInvalid = -1;
constexpr signed char kPad = -2;

constexpr std::array<signed char, 256> makeTable()
{
    std::array<signed char, 256> table{};
    for (auto& v : table) v = kInvalid;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
    table['='] = kPad;
    return table;
}
constexpr auto kTable = makeTable();

// The value of a character already shifted to its place in a group of four; anything but
// the alphabet (including "=") sets a bit above the 24 data bits.
constexpr quint32 kNotData = 1u << 24;
constexpr std::array<quint32, 256> makeShifted(int shift)
{
    std::array<quint32, 256> table{};
    for (int c = 0; c < 256; ++c) table[size_t(c)] = kTable[size_t(c)] >= 0 ? quint32(kTable[size_t(c)]) << shift : kNotData;
    return table;
}
constexpr auto kShift18 = makeShifted(18);
constexpr auto kShift12 = makeShifted(12);
constexpr auto kShift6 = makeShifted(6);
constexpr auto kShift0 = makeShifted(0);

[[noreturn]] void wrongLength()
{
    throw Error(QStringLiteral("Wrong decoded message length"));
}
[[noreturn]] void wrongCharacter()
{
    throw Error(QStringLiteral("Wrong character in decoded message"));
}

// Decodes text already free of blanks around it and of CR/LF inside it into out, which
// has room for text.size() bytes; out may be the text's own start (each group is read
// before its bytes are written, and they never reach an unread group).
qsizetype decodeInto(QByteArrayView text, char* outBytes)
{
    const qsizetype len = text.size();
    if (len == 0) return 0;
    qsizetype outLen;
    if (text.endsWith("==")) {
        if (len % 4 != 0) wrongLength();
        outLen = len / 4 * 3 - 2;
    } else if (text.endsWith('=')) {
        if (len % 4 != 0) wrongLength();
        outLen = len / 4 * 3 - 1;
    } else {
        if (len % 4 == 1) wrongLength();
        outLen = len / 4 * 3 + (len % 4 == 2 ? 1 : 0) + (len % 4 == 3 ? 2 : 0);
    }

    auto* o = reinterpret_cast<unsigned char*>(outBytes);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const qsizetype full = len / 4 * 4;
    for (qsizetype i = 0; i < full; i += 4) {
        quint32 v = kShift18[p[i]] | kShift12[p[i + 1]] | kShift6[p[i + 2]] | kShift0[p[i + 3]];
        if (v & ~0xFFFFFFu) {
            // "=" may stand only in the last two places of a group, for zero bits.
            const int a = kTable[p[i]], b = kTable[p[i + 1]], c = kTable[p[i + 2]], d = kTable[p[i + 3]];
            if ((a | b) < 0 || c == kInvalid || d == kInvalid) wrongCharacter();
            v = (unsigned(a) << 18) | (unsigned(b) << 12) | (unsigned(c < 0 ? 0 : c) << 6) | unsigned(d < 0 ? 0 : d);
        }
        o[0] = static_cast<unsigned char>(v >> 16);
        o[1] = static_cast<unsigned char>(v >> 8);
        o[2] = static_cast<unsigned char>(v);
        o += 3;
    }
    const qsizetype rest = len - full;
    if (rest >= 2) {
        const int a = kTable[p[full]], b = kTable[p[full + 1]];
        const int c = rest == 3 ? kTable[p[full + 2]] : 0;
        if (a < 0 || b < 0 || c < 0) wrongCharacter();
        const unsigned v = (unsigned(a) << 18) | (unsigned(b) << 12) | (unsigned(c) << 6);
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
