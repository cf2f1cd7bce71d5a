#include "crypto/Base64.h"

#include "crypto/Base64Alphabet.h"
#include "crypto/Base64Decoder.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUILLON_BASE64_SIMD 1
#endif

namespace quillon {
namespace {

using namespace base64;

// The two characters of each 12 bits: a group of three bytes takes two lookups.
struct CharPairs {
    char pair[4096][2];
};
constexpr CharPairs makePairs()
{
    CharPairs t{};
    for (int v = 0; v < 4096; ++v) {
        t.pair[v][0] = kAlphabet[v >> 6];
        t.pair[v][1] = kAlphabet[v & 63];
    }
    return t;
}
constexpr CharPairs kPairs = makePairs();

#ifdef QUILLON_BASE64_SIMD
#define QUILLON_BASE64_TARGET __attribute__((target("ssse3")))

// Groups of 12 bytes to 16 characters, 16 bytes loaded a step: stops with fewer than 16 left.
QUILLON_BASE64_TARGET qsizetype encodeBlocks(const unsigned char* p, qsizetype n, char* o)
{
    qsizetype i = 0;
    for (; i + 16 <= n; i += 12, o += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // Each group of three bytes a, b, c to the 32-bit lane b a c b, then its four 6-bit values
        // to a byte each.
        v = _mm_shuffle_epi8(v, _mm_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10));
        const __m128i high = _mm_mulhi_epu16(_mm_and_si128(v, _mm_set1_epi32(0x0FC0FC00)), _mm_set1_epi32(0x04000040));
        const __m128i low = _mm_mullo_epi16(_mm_and_si128(v, _mm_set1_epi32(0x003F03F0)), _mm_set1_epi32(0x01000010));
        const __m128i values = _mm_or_si128(high, low);
        // The offset from a value to its character, by its range: 0-25, 26-51, 52-61, 62, 63.
        __m128i range = _mm_subs_epu8(values, _mm_set1_epi8(51));
        range = _mm_or_si128(range, _mm_and_si128(_mm_cmpgt_epi8(_mm_set1_epi8(26), values), _mm_set1_epi8(13)));
        const __m128i offsets = _mm_setr_epi8('a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                                              '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_add_epi8(_mm_shuffle_epi8(offsets, range), values));
    }
    return i;
}

bool canEncodeBlocks()
{
    static const bool can = __builtin_cpu_supports("ssse3");
    return can;
}
#endif

} // namespace

qsizetype detail::base64EncodeInto(QByteArrayView bytes, char* out, bool padded)
{
    const qsizetype n = bytes.size();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    char* o = out;
    qsizetype i = 0;
#ifdef QUILLON_BASE64_SIMD
    if (canEncodeBlocks()) {
        i = encodeBlocks(p, n, o);
        o += i / 3 * 4;
    }
#endif
    for (; i + 3 <= n; i += 3, o += 4) {
        const unsigned v = (unsigned(p[i]) << 16) | (unsigned(p[i + 1]) << 8) | p[i + 2];
        std::memcpy(o, kPairs.pair[v >> 12], 2);
        std::memcpy(o + 2, kPairs.pair[v & 4095], 2);
    }
    if (n - i == 1) {
        const unsigned v = unsigned(p[i]) << 16;
        *o++ = kAlphabet[v >> 18];
        *o++ = kAlphabet[(v >> 12) & 63];
        if (padded) {
            *o++ = '=';
            *o++ = '=';
        }
    } else if (n - i == 2) {
        const unsigned v = (unsigned(p[i]) << 16) | (unsigned(p[i + 1]) << 8);
        *o++ = kAlphabet[v >> 18];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = kAlphabet[(v >> 6) & 63];
        if (padded) *o++ = '=';
    }
    return o - out;
}

QByteArray Base64::encodeToBytes(QByteArrayView bytes, bool padded)
{
    QByteArray out(detail::base64EncodedSize(bytes.size()), Qt::Uninitialized);
    out.truncate(detail::base64EncodeInto(bytes, out.data(), padded));
    return out;
}

QString Base64::encode(QByteArrayView bytes, bool padded)
{
    return QString::fromLatin1(encodeToBytes(bytes, padded));
}

// The text in pieces fed once: one decoder for every text, whole or not.
QByteArray Base64::decode(QByteArrayView text)
{
    QByteArray out(text.size() + Base64Decoder::kSlack + 3, Qt::Uninitialized);
    Base64Decoder decoder;
    qsizetype n = decoder.feed(text, out.data());
    n += decoder.finish(out.data() + n);
    out.truncate(n);
    return out;
}

QByteArray Base64::decode(QStringView text)
{
    // One byte per character; a character outside Latin-1 can only be a wrong character.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        bytes[i] = static_cast<char>(u <= 0x7F ? u : 0x80);
    }
    return decode(QByteArrayView(bytes));
}

QString Base64::newLineAfterColumn(const QString& text, int column)
{
    if (column <= 0) return text;
    QString out;
    out.reserve(text.size() + text.size() / column * 2);
    for (qsizetype i = 0; i < text.size(); i += column) {
        if (i > 0) out += QStringLiteral("\r\n");
        out += QStringView(text).mid(i, column);
    }
    return out;
}

} // namespace quillon
