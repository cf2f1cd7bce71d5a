#include "crypto/Crc32Fold.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUILLON_CRC32_FOLD 1
#endif

namespace quillon::detail {

quint32 crc32UpdateTable(quint32 crc, const unsigned char* p, qsizetype n)
{
    uLong value = crc;
    // zlib takes at most a uInt per call.
    while (n > 0) {
        const uInt step = static_cast<uInt>(std::min<qsizetype>(n, qsizetype(1) << 30));
        value = crc32(value, p, step);
        p += step;
        n -= step;
    }
    return static_cast<quint32>(value);
}

#ifdef QUILLON_CRC32_FOLD
namespace {

#define QUILLON_FOLD_TARGET __attribute__((target("sse4.1,pclmul")))

QUILLON_FOLD_TARGET inline __m128i load(const unsigned char* at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// One lane moved 64 (or 16) bytes on and the next bytes added in.
QUILLON_FOLD_TARGET inline __m128i step(__m128i x, __m128i k, __m128i next)
{
    const __m128i lo = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i hi = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(hi, lo), next);
}

// Folding of the bit-reflected CRC-32 (polynomial 0x04C11DB7) by carry-less multiplication,
// four lanes of 16 bytes at a time, then Barrett reduction to 32 bits. n is at least 64 and a
// multiple of 16; crc is the inverted running value.
QUILLON_FOLD_TARGET quint32 fold(const unsigned char* buf, qsizetype n, quint32 crc)
{
    alignas(16) static const uint64_t k1k2[] = {0x0154442bd4, 0x01c6e41596};
    alignas(16) static const uint64_t k3k4[] = {0x01751997d0, 0x00ccaa009e};
    alignas(16) static const uint64_t k5k0[] = {0x0163cd6124, 0x0000000000};
    alignas(16) static const uint64_t poly[] = {0x01db710641, 0x01f7011641};

    __m128i x1 = _mm_xor_si128(load(buf), _mm_cvtsi32_si128(int(crc)));
    __m128i x2 = load(buf + 16), x3 = load(buf + 32), x4 = load(buf + 48);
    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(k1k2));
    buf += 64;
    n -= 64;
    for (; n >= 64; buf += 64, n -= 64) {
        x1 = step(x1, k, load(buf));
        x2 = step(x2, k, load(buf + 16));
        x3 = step(x3, k, load(buf + 32));
        x4 = step(x4, k, load(buf + 48));
    }
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(k3k4));
    x1 = step(x1, k, x2);
    x1 = step(x1, k, x3);
    x1 = step(x1, k, x4);
    for (; n >= 16; buf += 16, n -= 16) x1 = step(x1, k, load(buf));

    // 128 bits to 64.
    __m128i x2r = _mm_clmulepi64_si128(x1, k, 0x10);
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2r);
    k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(k5k0));
    x2r = _mm_srli_si128(x1, 4);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x00), x2r);

    // Barrett reduction to 32 bits.
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(poly));
    x2r = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x10);
    x2r = _mm_clmulepi64_si128(_mm_and_si128(x2r, low32), k, 0x00);
    x1 = _mm_xor_si128(x1, x2r);
    return quint32(_mm_extract_epi32(x1, 1));
}

bool canFold()
{
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return can;
}

} // namespace
#endif

quint32 crc32Update(quint32 crc, const unsigned char* p, qsizetype n)
{
#ifdef QUILLON_CRC32_FOLD
    if (n >= 64 && canFold()) {
        const qsizetype whole = n & ~qsizetype(15);
        crc = ~fold(p, whole, ~crc);
        p += whole;
        n -= whole;
    }
#endif
    return crc32UpdateTable(crc, p, n);
}

} // namespace quillon::detail
