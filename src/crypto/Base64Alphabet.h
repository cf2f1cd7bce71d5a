#pragma once
// The Base64 alphabet and its decoding tables, shared by the encoder (Base64) and the
// decoder (Base64Decoder).
#include "platform/Error.h"

#include <QtGlobal>

#include <array>

namespace quillon::base64 {

inline constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
inline constexpr signed char kInvalid = -1;
inline constexpr signed char kPad = -2;

constexpr std::array<signed char, 256> makeTable()
{
    std::array<signed char, 256> table{};
    for (auto& v : table) v = kInvalid;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
    table['='] = kPad;
    return table;
}
inline constexpr auto kTable = makeTable();

// The value of a character already shifted to its place in a group of four; anything but
// the alphabet (including "=") sets a bit above the 24 data bits.
inline constexpr quint32 kNotData = 1u << 24;
constexpr std::array<quint32, 256> makeShifted(int shift)
{
    std::array<quint32, 256> table{};
    for (int c = 0; c < 256; ++c) table[size_t(c)] = kTable[size_t(c)] >= 0 ? quint32(kTable[size_t(c)]) << shift : kNotData;
    return table;
}
inline constexpr auto kShift18 = makeShifted(18);
inline constexpr auto kShift12 = makeShifted(12);
inline constexpr auto kShift6 = makeShifted(6);
inline constexpr auto kShift0 = makeShifted(0);

// The 24 bits of a group of four characters; false when it holds a character outside the
// alphabet or a "=" anywhere but in its last two places (which stand for zero bits).
inline bool groupValue(const unsigned char* g, quint32& v)
{
    v = kShift18[g[0]] | kShift12[g[1]] | kShift6[g[2]] | kShift0[g[3]];
    if (!(v & ~0xFFFFFFu)) return true;
    const int a = kTable[g[0]], b = kTable[g[1]], c = kTable[g[2]], d = kTable[g[3]];
    if ((a | b) < 0 || c == kInvalid || d == kInvalid) return false;
    v = (quint32(a) << 18) | (quint32(b) << 12) | (quint32(c < 0 ? 0 : c) << 6) | quint32(d < 0 ? 0 : d);
    return true;
}

// The bits of the 2 or 3 characters that end a text without "="; false for a character
// outside the alphabet.
inline bool tailValue(const unsigned char* g, int length, quint32& v)
{
    const int a = kTable[g[0]], b = kTable[g[1]];
    const int c = length == 3 ? kTable[g[2]] : 0;
    if (a < 0 || b < 0 || c < 0) return false;
    v = (quint32(a) << 18) | (quint32(b) << 12) | (quint32(c) << 6);
    return true;
}

[[noreturn]] inline void wrongLength()
{
    throw Error(QStringLiteral("Wrong decoded message length"));
}
[[noreturn]] inline void wrongCharacter()
{
    throw Error(QStringLiteral("Wrong character in decoded message"));
}

} // namespace quillon::base64
