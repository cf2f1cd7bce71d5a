/*
 * Decodes Base64 piece by piece, carrying an unfinished group, the newest three decoded bytes and
 * the counts for the final checks from one feed() to the next. feed() sends runs of plain alphabet
 * through decodeGroups() and takes everything else one character at a time, with emitGroup()
 * closing each group of four. Bad text is only noted there; finish() judges the length, then the
 * characters. finish() resets nothing, so each text needs a new object.
 */
#include "crypto/Base64Decoder.h"

#include "crypto/Base64Alphabet.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUILLON_BASE64_SIMD 1
#endif

namespace quillon {
namespace {

using namespace base64;

#ifdef QUILLON_BASE64_SIMD
// Lets these functions use SSSE3 whatever the rest is built for; they may run only after
// canDecodeBlocks() has returned true.
#define QUILLON_BASE64_TARGET __attribute__((target("ssse3")))

// All ones in the bytes from low to high.
QUILLON_BASE64_TARGET inline __m128i within(__m128i v, char low, char high)
{
    return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(char(low - 1))), _mm_cmplt_epi8(v, _mm_set1_epi8(char(high + 1))));
}

// Whole blocks of 16 alphabet characters (no "=", no line break) into 12 bytes each, stored
// 16 at a time. Returns the characters used: it stops before the first block with another one.
QUILLON_BASE64_TARGET qsizetype decodeBlocks(const unsigned char* p, qsizetype n, unsigned char* o)
{
    // Each 32-bit lane holds its 24-bit value low byte first, so 2, 1, 0 puts the high byte in
    // front; -1 zeroes the last four bytes, so only 12 of the 16 stored count.
    const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    qsizetype i = 0;
    for (; i + 16 <= n; i += 16, o += 12) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // Bytes from 0x80 up are negative here and fall in no range.
        const __m128i upper = within(v, 'A', 'Z');
        const __m128i lower = within(v, 'a', 'z');
        const __m128i digit = within(v, '0', '9');
        const __m128i plus = _mm_cmpeq_epi8(v, _mm_set1_epi8('+'));
        const __m128i slash = _mm_cmpeq_epi8(v, _mm_set1_epi8('/'));
        const __m128i valid = _mm_or_si128(_mm_or_si128(_mm_or_si128(upper, lower), _mm_or_si128(digit, plus)), slash);
        if (_mm_movemask_epi8(valid) != 0xFFFF) break;
        // Added to the code, these give the 6-bit value: 'A' 65 - 65 = 0, 'a' 97 - 71 = 26, '0' 48
        // + 4 = 52, '+' 43 + 19 = 62, '/' 47 + 16 = 63.
        const __m128i shift = _mm_or_si128(
            _mm_or_si128(_mm_and_si128(upper, _mm_set1_epi8(-65)), _mm_and_si128(lower, _mm_set1_epi8(-71))),
            _mm_or_si128(_mm_or_si128(_mm_and_si128(digit, _mm_set1_epi8(4)), _mm_and_si128(plus, _mm_set1_epi8(19))),
                         _mm_and_si128(slash, _mm_set1_epi8(16))));
        v = _mm_add_epi8(v, shift);
        // Four 6-bit values to one 24-bit value per 32-bit lane, then its bytes high first.
        v = _mm_maddubs_epi16(v, _mm_set1_epi32(0x01400140));
        // "QUJD" is 16, 20, 9, 3: the pairs become 16 * 64 + 20 = 1044 and 9 * 64 + 3 = 579, and
        // 1044 * 4096 + 579 = 0x414243, "ABC".
        v = _mm_madd_epi16(v, _mm_set1_epi32(0x00011000));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_shuffle_epi8(v, order));
    }
    return i;
}

bool canDecodeBlocks()
{
    static const bool can = __builtin_cpu_supports("ssse3");
    return can;
}
#endif

// Whole groups of alphabet characters; stops before the first group with another one.
qsizetype decodeGroups(const unsigned char* p, qsizetype n, unsigned char* o)
{
    qsizetype i = 0;
#ifdef QUILLON_BASE64_SIMD
    if (canDecodeBlocks()) {
        i = decodeBlocks(p, n, o);
        o += i / 4 * 3;
    }
#endif
    for (; i + 4 <= n; i += 4, o += 3) {
        const quint32 v = kShift18[p[i]] | kShift12[p[i + 1]] | kShift6[p[i + 2]] | kShift0[p[i + 3]];
        if (v & ~0xFFFFFFu) break;
        o[0] = static_cast<unsigned char>(v >> 16);
        o[1] = static_cast<unsigned char>(v >> 8);
        o[2] = static_cast<unsigned char>(v);
    }
    return i;
}

} // namespace

// Writes the previous group's bytes and holds the new ones, so output runs one group behind: the
// first group returns 0, later ones 3. A bad group only sets the flag, since a wrong length found
// at the end takes precedence.
qsizetype Base64Decoder::emitGroup(const unsigned char* group, char* out)
{
    quint32 v;
    if (!groupValue(group, v)) {
        m_wrongCharacter = true;
        return 0;
    }
    qsizetype n = 0;
    if (m_hasHeld) {
        std::memcpy(out, m_held, 3);
        n = 3;
    }
    m_held[0] = static_cast<unsigned char>(v >> 16);
    m_held[1] = static_cast<unsigned char>(v >> 8);
    m_held[2] = static_cast<unsigned char>(v);
    m_hasHeld = true;
    return n;
}

qsizetype Base64Decoder::feed(QByteArrayView text, char* outChars)
{
    auto* o = reinterpret_cast<unsigned char*>(outChars);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    while (p < end) {
        // Between groups inside the text, plain alphabet goes in bulk.
        if (m_groupLength == 0 && m_blanks == 0 && !m_leading && !m_wrongCharacter) {
            // Leaves room for the held bytes in front; they are copied there only if something was
            // decoded.
            unsigned char* at = o + (m_hasHeld ? 3 : 0);
            const qsizetype used = decodeGroups(p, end - p, at);
            if (used > 0) {
                if (m_hasHeld) std::memcpy(o, m_held, 3);
                at += used / 4 * 3;
                std::memcpy(m_held, at - 3, 3);
                m_hasHeld = true;
                // The last three bytes are now held, so the next output starts over them: with 3
                // held and 16 characters used, o moves 3 + 12 - 3 = 12.
                o = at - 3;
                m_length += used;
                m_last[0] = p[used - 2];
                m_last[1] = p[used - 1];
                p += used;
                if (p == end) break;
            }
        }
        const unsigned char c = *p++;
        // Must come before the blank test, as CR and LF are codes below 32 too and would count as
        // blanks.
        if (c == '\r' || c == '\n') continue;
        if (c <= 32) {
            if (!m_leading) ++m_blanks;
            continue;
        }
        m_leading = false;
        if (m_blanks > 0) { // a blank inside the text
            // Only a following character shows that the blanks were inside; they count towards the
            // length, as in Base64::decode.
            m_length += m_blanks;
            m_blanks = 0;
            m_wrongCharacter = true;
        }
        ++m_length;
        m_last[0] = m_last[1];
        m_last[1] = c;
        // After an error only the length and the last two characters still matter, for the checks
        // in finish().
        if (m_wrongCharacter) continue;
        m_group[m_groupLength++] = c;
        if (m_groupLength == 4) {
            m_groupLength = 0;
            o += emitGroup(m_group, reinterpret_cast<char*>(o));
        }
    }
    return o - reinterpret_cast<unsigned char*>(outChars);
}

qsizetype Base64Decoder::finish(char* outChars)
{
    auto* o = reinterpret_cast<unsigned char*>(outChars);
    const bool endsWithPad = m_length >= 1 && m_last[1] == '=';
    const bool endsWithTwoPads = endsWithPad && m_length >= 2 && m_last[0] == '=';
    if (endsWithPad ? m_length % 4 != 0 : m_length % 4 == 1) wrongLength();
    if (m_wrongCharacter) wrongCharacter();
    qsizetype n = 0;
    // With 2 or 3 characters left the text ends without "=", so the held bytes go out whole before
    // 1 or 2 more: up to 5 bytes.
    if (m_groupLength >= 2) {
        quint32 v;
        if (!tailValue(m_group, m_groupLength, v)) wrongCharacter();
        if (m_hasHeld) {
            std::memcpy(o, m_held, 3);
            n = 3;
        }
        o[n++] = static_cast<unsigned char>(v >> 16);
        if (m_groupLength == 3) o[n++] = static_cast<unsigned char>(v >> 8);
        return n;
    }
    if (!m_hasHeld) return 0;
    // For "QQ==" the held bytes are 0x41, 0, 0 and only the first is text.
    n = endsWithTwoPads ? 1 : endsWithPad ? 2 : 3;
    std::memcpy(o, m_held, size_t(n));
    return n;
}

} // namespace quillon
