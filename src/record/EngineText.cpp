/*
 * Text primitives of the record engine: parsing integers, measuring and stepping through UTF-8 in
 * UTF-16 units, filling message placeholders and upper-casing ASCII. The functions share no state
 * and report odd input through their results. For valid UTF-8 the two unit functions count alike,
 * so a width in QString units becomes a byte position without decoding.
 */
#include "record/EngineText.h"

#include <limits>

namespace quillon::engine {

namespace {
int HexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}
} // namespace

// Reads as far as the text is a number and keeps that part: "12x" gives value 12 with whole false.
// No digits at all, as in "" or "0x", gives 0, also not whole.
IntegerText ReadInteger(QStringView s)
{
    IntegerText r;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i] == u' ') ++i;
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && s[i] == u'$') {
        hex = true;
        ++i;
    } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    quint64 acc = 0;
    qsizetype digits = 0;
    bool overflow = false;
    // The negative range reaches one further, so "-9223372036854775808" is whole while the same
    // digits without the sign overflow.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    for (; i < n; ++i) {
        int d;
        if (hex) {
            d = HexValue(s[i]);
        } else {
            const char16_t u = s[i].unicode();
            d = (u >= '0' && u <= '9') ? u - '0' : -1;
        }
        if (d < 0) break;
        if (hex) {
            if (acc > (std::numeric_limits<quint64>::max() >> 4)) { overflow = true; break; }
            acc = (acc << 4) | quint64(d);
        } else {
            // Tests before multiplying, so acc never passes the limit; on overflow it keeps the
            // digits read so far.
            if (acc > (limit - quint64(d)) / 10) { overflow = true; break; }
            acc = acc * 10 + quint64(d);
        }
        ++digits;
    }
    // Hexadecimal wraps into the signed range as the platform does.
    const qint64 magnitude = qint64(acc);
    // Negating the unsigned value avoids signed overflow for the lowest number.
    r.value = negative ? qint64(0 - acc) : magnitude;
    r.whole = digits > 0 && !overflow && i == n;
    return r;
}

qsizetype Utf16Units(QByteArrayView b)
{
    qsizetype units = 0;
    for (const char ch : b) {
        const auto c = static_cast<unsigned char>(ch);
        // Each byte that starts a character adds one unit, and a four-byte lead adds a second for
        // the surrogate pair.
        units += ((c & 0xC0) != 0x80) + (c >= 0xF0);
    }
    return units;
}

qsizetype AdvanceUnits(QByteArrayView b, qsizetype from, qsizetype units)
{
    const qsizetype n = b.size();
    qsizetype pos = from;
    while (units > 0 && pos < n) {
        const auto c = static_cast<unsigned char>(b[pos]);
        // A stray continuation byte counts as one character of its own.
        qsizetype len = 1;
        qsizetype width = 1;
        if (c >= 0xF0) { len = 4; width = 2; }
        else if (c >= 0xE0) len = 3;
        else if (c >= 0xC0) len = 2;
        // A surrogate pair is never split: with one unit left, the position stays before the
        // four-byte character.
        if (width > units) break;
        pos += len;
        units -= width;
    }
    // A sequence cut short at the end steps past the buffer, so the position is held to its size.
    return pos > n ? n : pos;
}

QString FormatMessage(QStringView format, std::initializer_list<QString> args)
{
    QString out;
    out.reserve(format.size() + 32);
    auto arg = args.begin();
    for (qsizetype i = 0; i < format.size(); ++i) {
        // A placeholder without an argument stays as written: "%s/%s" with only "a" gives "a/%s".
        if (format[i] == u'%' && i + 1 < format.size()
            && (format[i + 1] == u's' || format[i + 1] == u'd') && arg != args.end()) {
            out += *arg++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

QString AsciiUpper(QStringView text)
{
    QString out = text.toString();
    for (QChar& c : out) {
        if (c.unicode() >= 'a' && c.unicode() <= 'z') c = QChar(c.unicode() - 32);
    }
    return out;
}

} // namespace quillon::engine
