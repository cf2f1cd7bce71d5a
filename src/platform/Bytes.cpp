#include "platform/Bytes.h"

#include "platform/ParallelFor.h"

#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillon {

namespace {
int hexValue(char16_t u)
{
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

inline char16_t unit(QStringView s, qsizetype i)
{
    return s[i].unicode();
}
inline char16_t unit(QByteArrayView s, qsizetype i)
{
    return static_cast<unsigned char>(s[i]);
}

template <typename View>
IntegerText readIntegerOf(View s, IntegerDigits radix)
{
    IntegerText r;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && unit(s, i) == u' ') ++i;
    bool negative = false;
    if (i < n && (unit(s, i) == u'+' || unit(s, i) == u'-')) {
        negative = unit(s, i) == u'-';
        ++i;
    }
    bool hex = false;
    if (radix == IntegerDigits::DecimalOrHex) {
        if (i < n && unit(s, i) == u'$') {
            hex = true;
            ++i;
        } else if (i + 1 < n && unit(s, i) == u'0' && (unit(s, i + 1) == u'x' || unit(s, i + 1) == u'X')) {
            hex = true;
            i += 2;
        }
    }
    quint64 acc = 0;
    qsizetype digits = 0;
    bool overflow = false;
    // Up to 18 decimal digits cannot overflow.
    if (!hex) {
        const qsizetype quick = std::min(n, i + 18);
        while (i < quick) {
            const char16_t u = unit(s, i);
            if (u < '0' || u > '9') break;
            acc = acc * 10 + quint64(u - '0');
            ++digits;
            ++i;
        }
    }
    const quint64 limit =
        negative ? quint64(std::numeric_limits<qint64>::max()) + 1 : quint64(std::numeric_limits<qint64>::max());
    for (; i < n; ++i) {
        const char16_t u = unit(s, i);
        const int d = hex ? hexValue(u) : ((u >= '0' && u <= '9') ? u - '0' : -1);
        if (d < 0) break;
        if (hex) {
            if (acc > (std::numeric_limits<quint64>::max() >> 4)) {
                overflow = true;
                break;
            }
            acc = (acc << 4) | quint64(d);
        } else {
            quint64 next;
            if (__builtin_mul_overflow(acc, quint64(10), &next) || __builtin_add_overflow(next, quint64(d), &next)
                || next > limit) {
                overflow = true;
                break;
            }
            acc = next;
        }
        ++digits;
    }
    // Hexadecimal wraps into the signed range as the platform does.
    const qint64 magnitude = qint64(acc);
    r.value = negative ? qint64(0 - acc) : magnitude;
    r.whole = digits > 0 && !overflow && i == n;
    return r;
}
} // namespace

IntegerText readInteger(QStringView s, IntegerDigits digits)
{
    return readIntegerOf(s, digits);
}
IntegerText readInteger(QByteArrayView s, IntegerDigits digits)
{
    return readIntegerOf(s, digits);
}

namespace {
constexpr quint64 kHigh = 0x8080808080808080ULL;
constexpr quint64 kLow = 0x0101010101010101ULL;

quint64 load8(const char* p)
{
    quint64 w;
    std::memcpy(&w, p, 8);
    return w;
}
} // namespace

// Eight bytes a step: counting a field's characters costs a few instructions per word
// instead of a decode into a QString.
qsizetype utf16Units(QByteArrayView b)
{
    const char* p = b.data();
    const qsizetype n = b.size();
    qsizetype units = 0;
    qsizetype k = 0;
    for (; k + 8 <= n; k += 8) {
        const quint64 w = load8(p + k);
        if (!(w & kHigh)) {
            units += 8;
            continue;
        }
        // Continuation bytes are 10xxxxxx; a lead of four bytes (11110xxx) needs two units.
        const quint64 continuation = w & ~(w << 1) & kHigh;
        const quint64 fourByteLead = w & (w << 1) & (w << 2) & (w << 3) & kHigh;
        units += 8 - std::popcount(continuation) + std::popcount(fourByteLead);
    }
    for (; k < n; ++k) {
        const auto c = static_cast<unsigned char>(p[k]);
        units += ((c & 0xC0) != 0x80) + (c >= 0xF0);
    }
    return units;
}

// ORs eight bytes a step and tests the high bits once: the usual all-ASCII line never
// branches per byte.
bool isAscii(QByteArrayView b)
{
    const char* p = b.data();
    const qsizetype n = b.size();
    quint64 acc = 0;
    qsizetype k = 0;
    for (; k + 8 <= n; k += 8) acc |= load8(p + k);
    unsigned char tail = 0;
    for (; k < n; ++k) tail |= static_cast<unsigned char>(p[k]);
    return !(acc & kHigh) && !(tail & 0x80);
}

bool isAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}

// Looks for "|" eight bytes at a time (a zero-byte test on the word XOR bars), so a line of
// long values is crossed in a fraction of the byte steps.
qsizetype findBars(QByteArrayView line, qsizetype* positions, qsizetype max)
{
    const char* p = line.data();
    const qsizetype n = line.size();
    qsizetype found = 0;
    qsizetype k = 0;
    constexpr quint64 bars = kLow * quint64('|');
    for (; k + 8 <= n && found < max; k += 8) {
        const quint64 x = load8(p + k) ^ bars;
        quint64 zero = (x - kLow) & ~x & kHigh; // a high bit for each zero byte (and maybe above one)
        while (zero && found < max) {
            const int byte = std::countr_zero(zero) / 8;
            if (p[k + byte] == '|') positions[found++] = k + byte;
            zero &= zero - 1;
        }
    }
    for (; k < n && found < max; ++k) {
        if (p[k] == '|') positions[found++] = k;
    }
    return found;
}

namespace {

// One pass for the line's end and its bars: a line is mostly crossed in blocks that hold
// neither a break nor a bar.
template <typename BarSink>
qsizetype scanLineWith(QByteArrayView bytes, qsizetype from, BarSink&& onBar)
{
    const char* p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype k = from;
#if defined(__SSE2__)
    const __m128i bar = _mm_set1_epi8('|');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; k + 16 <= n; k += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        const unsigned breaks =
            unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf))));
        unsigned found = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, bar)));
        const int stop = breaks ? std::countr_zero(breaks) : 16;
        if (breaks) found &= (1u << stop) - 1;
        for (; found; found &= found - 1) onBar(k + std::countr_zero(found));
        if (breaks) return k + stop;
    }
#endif
    for (; k < n; ++k) {
        const char c = p[k];
        if (c == '\r' || c == '\n') return k;
        if (c == '|') onBar(k);
    }
    return n;
}

} // namespace

qsizetype splitLine(QByteArrayView bytes, qsizetype from, std::vector<QByteArrayView>& values)
{
    const char* p = bytes.data();
    qsizetype start = from;
    const qsizetype end = scanLineWith(bytes, from, [&](qsizetype bar) {
        values.emplace_back(p + start, bar - start);
        start = bar + 1;
    });
    values.emplace_back(p + start, end - start);
    return end;
}

qsizetype countLines(QByteArrayView bytes)
{
    const char* p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype lines = 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    // The byte after each one is loaded too, for the CR of a CR LF. Each byte lane counts its
    // breaks up to 255 times before the lanes are summed.
    const __m128i zero = _mm_setzero_si128();
    while (i + 17 <= n) {
        __m128i counts = zero;
        for (int round = 0; round < 255 && i + 17 <= n; ++round, i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
            const __m128i lone = _mm_andnot_si128(_mm_cmpeq_epi8(after, lf), _mm_cmpeq_epi8(block, cr));
            counts = _mm_sub_epi8(counts, _mm_or_si128(_mm_cmpeq_epi8(block, lf), lone));
        }
        const __m128i sums = _mm_sad_epu8(counts, zero);
        lines += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    }
#endif
    for (; i < n; ++i) {
        const char c = p[i];
        lines += c == '\n' || (c == '\r' && (i + 1 == n || p[i + 1] != '\n'));
    }
    if (n > 0 && p[n - 1] != '\n' && p[n - 1] != '\r') ++lines;
    return lines;
}

QByteArrayView secondValue(QByteArrayView line)
{
    qsizetype bars[2];
    const qsizetype found = findBars(line, bars, 2);
    if (found == 0) return {};
    const qsizetype to = found == 2 ? bars[1] : line.size();
    return line.sliced(bars[0] + 1, to - bars[0] - 1);
}

QStringView secondValue(QStringView line)
{
    const qsizetype first = line.indexOf(u'|');
    if (first < 0) return {};
    const qsizetype second = line.indexOf(u'|', first + 1);
    return second < 0 ? line.sliced(first + 1) : line.sliced(first + 1, second - first - 1);
}

namespace {

qsizetype lineCutAfter(QByteArrayView bytes, qsizetype from, qsizetype size, bool crEndsLines)
{
    const qsizetype n = bytes.size();
    if (n - from <= size) return n;
    const qsizetype window = from + size;
    // The last break within the window; a CR at its very end waits for the byte after it.
    for (qsizetype i = window - 1; i > from; --i) {
        if (bytes[i] == '\n') return i + 1;
        if (crEndsLines && bytes[i] == '\r' && i + 1 < window) return i + 1;
    }
    for (qsizetype i = window; i < n; ++i) {
        if (bytes[i] == '\n') return i + 1;
        if (crEndsLines && bytes[i] == '\r' && i + 1 < n && bytes[i + 1] != '\n') return i + 1;
    }
    return n;
}

} // namespace

std::vector<qsizetype> lineCuts(QByteArrayView bytes, qsizetype size, bool crEndsLines)
{
    size = std::max<qsizetype>(size, 1);
    std::vector<qsizetype> cuts{0};
    while (cuts.back() < bytes.size()) cuts.push_back(lineCutAfter(bytes, cuts.back(), size, crEndsLines));
    return cuts;
}

bool isValidUtf8OnCores(QByteArrayView bytes)
{
    constexpr qsizetype kSlice = qsizetype(4) << 20;
    if (bytes.size() <= 2 * kSlice) return isValidUtf8(bytes);
    // Each cut is moved on past continuation bytes, so it falls where a sequence starts in a
    // valid text; a sequence an invalid text breaks at a cut is then broken in its slice too.
    std::vector<qsizetype> cuts{0};
    while (cuts.back() < bytes.size()) {
        qsizetype cut = std::min(bytes.size(), cuts.back() + kSlice);
        while (cut < bytes.size() && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) ++cut;
        cuts.push_back(cut);
    }
    std::atomic<bool> valid{true};
    parallelFor(qsizetype(cuts.size()) - 1, [&](qsizetype i) {
        if (valid.load(std::memory_order_relaxed)
            && !isValidUtf8(bytes.sliced(cuts[size_t(i)], cuts[size_t(i) + 1] - cuts[size_t(i)])))
            valid.store(false, std::memory_order_relaxed);
    });
    return valid.load();
}

qsizetype wholeUtf8Sequences(QByteArrayView chunk)
{
    const qsizetype n = chunk.size();
    for (qsizetype back = 1; back <= 3 && back <= n; ++back) {
        const auto c = static_cast<unsigned char>(chunk[n - back]);
        if (c < 0x80) return n;
        if (c >= 0xC0) {
            const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            return length > back ? n - back : n;
        }
    }
    return n;
}

QString textOfUtf8(QByteArrayView utf8)
{
    // Only a mark at the very start is at risk; everything else takes Qt's quick decoder.
    if (!utf8.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(utf8);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

// Sixteen bytes a step with SSE2 (eight without): most lines are ASCII and then every later
// cut of them is a plain byte count.
NonAsciiSpan findNonAscii(QByteArrayView b)
{
    const char* p = b.data();
    const qsizetype n = b.size();
    NonAsciiSpan span{n, -1};
    qsizetype k = 0;
#if defined(__SSE2__)
    for (; k + 16 <= n; k += 16) {
        const unsigned high = unsigned(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k))));
        if (!high) continue;
        if (span.last < 0) span.first = k + std::countr_zero(high);
        span.last = k + 31 - std::countl_zero(high);
    }
#endif
    for (; k + 8 <= n; k += 8) {
        const quint64 high = load8(p + k) & kHigh;
        if (!high) continue;
        if (span.last < 0) span.first = k + std::countr_zero(high) / 8;
        span.last = k + (63 - std::countl_zero(high)) / 8;
    }
    for (; k < n; ++k) {
        if (static_cast<unsigned char>(p[k]) & 0x80) {
            if (span.last < 0) span.first = k;
            span.last = k;
        }
    }
    return span;
}

// Finds the bars and compares the values' byte lengths with their widths in the same pass
// over the line, so the common case (no value too long) needs no second look.
qsizetype scanValues(QByteArrayView line, qsizetype* positions, const qint32* widths, qsizetype max, bool& longer)
{
    const char* p = line.data();
    const qsizetype n = line.size();
    qsizetype count = 0;
    qsizetype from = 0; // start of the current value
    bool anyLonger = false;
    for (qsizetype block = 0; block < n && count < max; block += 16) {
        unsigned mask = 0;
#if defined(__SSE2__)
        if (n >= 16) {
            const qsizetype at = std::min(block, n - 16);
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
            mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('|')))) >> (block - at);
        } else
#endif
        {
            const qsizetype end = std::min(block + 16, n);
            for (qsizetype k = block; k < end; ++k) mask |= unsigned(p[k] == '|') << (k - block);
        }
        for (; mask && count < max; mask &= mask - 1) {
            const qsizetype bar = block + std::countr_zero(mask);
            positions[count] = bar;
            anyLonger |= bar - from > widths[count];
            from = bar + 1;
            ++count;
        }
    }
    if (count < max) anyLonger |= n - from > widths[count];
    longer = anyLonger;
    return count;
}

namespace {
inline bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}
} // namespace

bool isValidUtf8(QByteArrayView b)
{
    // Two- and three-byte sequences that are valid by every reading are checked here; the
    // rest (four-byte sequences, the EF block with its noncharacters) by Qt.
    const auto* p = reinterpret_cast<const unsigned char*>(b.data());
    const qsizetype n = b.size();
    qsizetype k = 0;
    while (k < n) {
        // Runs of ASCII sixteen (or eight) bytes at a time, then straight to the first byte
        // that is not.
#if defined(__SSE2__)
        if (k + 16 <= n) {
            const unsigned high =
                unsigned(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b.data() + k))));
            if (!high) {
                k += 16;
                continue;
            }
            k += std::countr_zero(high);
        } else
#endif
        if (k + 8 <= n && !(load8(b.data() + k) & kHigh)) {
            k += 8;
            continue;
        }
        const unsigned char c = p[k];
        if (c < 0x80) {
            ++k;
        } else if (c >= 0xC2 && c <= 0xDF) {
            if (k + 1 >= n || !isContinuation(p[k + 1])) return false;
            k += 2;
        } else if (c >= 0xE0 && c <= 0xEE) {
            if (k + 2 >= n || !isContinuation(p[k + 1]) || !isContinuation(p[k + 2])) return false;
            if (c == 0xE0 && p[k + 1] < 0xA0) return false; // overlong
            if (c == 0xED && p[k + 1] > 0x9F) return false; // surrogate
            k += 3;
        } else {
            return b.sliced(k).isValidUtf8();
        }
    }
    return true;
}

qsizetype advanceUnits(QByteArrayView b, qsizetype from, qsizetype units)
{
    const char* p = b.data();
    const qsizetype n = b.size();
    qsizetype pos = from;
    while (units > 0 && pos < n) {
        // Runs of ASCII (the blanks of padded values) eight at a time.
        if (units >= 8 && pos + 8 <= n && !(load8(p + pos) & kHigh)) {
            pos += 8;
            units -= 8;
            continue;
        }
        const auto c = static_cast<unsigned char>(p[pos]);
        // A stray continuation byte counts as one character of its own.
        qsizetype len = 1;
        qsizetype width = 1;
        if (c >= 0xF0) {
            len = 4;
            width = 2;
        } else if (c >= 0xE0) len = 3;
        else if (c >= 0xC0) len = 2;
        if (width > units) break;
        pos += len;
        units -= width;
    }
    return pos > n ? n : pos;
}

} // namespace quillon
