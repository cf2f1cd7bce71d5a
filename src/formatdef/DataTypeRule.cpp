/*
 * Turns a constraint name and its argument into a kind and numeric limits once, in the
 * constructor, then tests values against them. Both check() overloads run the same templates,
 * which read UTF-16 units or UTF-8 bytes through unitAt(). One set of rules serves both because
 * digits, sign, point and blanks are single units in either encoding, and a non-ASCII character
 * has only units above 127.
 */
#include "formatdef/DataTypeRule.h"

#include "platform/Bytes.h"

namespace quillon {

namespace {

inline char16_t unitAt(QStringView s, qsizetype i)
{
    return s[i].unicode();
}
inline char16_t unitAt(QByteArrayView s, qsizetype i)
{
    // Where char is signed, a byte over 0x7F would be negative and widen to something like 0xFFE4;
    // the cast keeps it within 0 to 255.
    return static_cast<unsigned char>(s[i]);
}

inline bool isDigit(char16_t u)
{
    return u >= u'0' && u <= u'9';
}

// The platform's decimal reading; 0 when the text is not one whole number of 64 bits.
template <typename View>
qint64 toInt64(View text)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, 10);
    return ok ? v : 0;
}

template <typename View>
bool allDigits(View v)
{
    // An empty value has no unit to fail on, so it passes, as it does in the two loops of the same
    // shape below.
    for (qsizetype i = 0; i < v.size(); ++i)
        if (!isDigit(unitAt(v, i))) return false;
    return true;
}

template <typename View>
bool digitsOrMinus(View v)
{
    for (qsizetype i = 0; i < v.size(); ++i)
        if (!isDigit(unitAt(v, i)) && unitAt(v, i) != u'-') return false;
    return true;
}

// In UTF-8 a character above U+007F is bytes of 0x80 and over only.
template <typename View>
bool allNonAscii(View v)
{
    for (qsizetype i = 0; i < v.size(); ++i)
        if (unitAt(v, i) <= 127) return false;
    return true;
}

// The system trim: characters up to U+0020, each one byte in UTF-8.
template <typename View>
View sysTrimmed(View s)
{
    // b stops at e, so text of blanks only yields an empty view and not a negative length.
    qsizetype b = 0, e = s.size();
    while (b < e && unitAt(s, b) <= 0x20) ++b;
    while (e > b && unitAt(s, e - 1) <= 0x20) --e;
    return s.sliced(b, e - b);
}

DataTypeRule::Kind kindNamed(QStringView name)
{
    using Kind = DataTypeRule::Kind;
    if (name == u"ASCII") return Kind::Ascii;
    if (name == u"NUMBER") return Kind::Number;
    if (name == u"INTEGER") return Kind::Integer;
    if (name == u"NONASCII") return Kind::NonAscii;
    if (name == u"INTRANGE") return Kind::IntRange;
    if (name == u"FLOATALLLENGTH") return Kind::FloatAll;
    if (name == u"FLOATINTLENGTH") return Kind::FloatInt;
    if (name == u"FLOATDECLENGTH") return Kind::FloatDec;
    // Names match exactly, case included; anything else becomes a kind that fails every value.
    return Kind::Unknown;
}

} // namespace

DataTypeRule::DataTypeRule(QStringView constraint, QStringView argument) : m_kind(kindNamed(constraint))
{
    // Without ".." there are no bounds to read: both are 0.
    const qsizetype dots = argument.indexOf(u"..");
    if (dots >= 0) {
        m_low = toInt64(argument.left(dots));
        m_high = toInt64(argument.sliced(dots + 2));
    }
    // Both readings of the argument are tried whatever the kind, and a check uses only the pair
    // its kind needs. "5.2" gives 5 integer and 2 decimal digits. A point in first place does not
    // count, as no integer limit precedes it.
    const qsizetype point = argument.indexOf(u'.');
    m_hasPoint = point > 0;
    if (m_hasPoint) {
        m_maxInt = toInt64(argument.left(point));
        m_maxDec = toInt64(argument.sliced(point + 1));
    }
}

template <typename View>
bool DataTypeRule::floatFits(View value) const
{
    View v = sysTrimmed(value);
    // A lone "-" keeps its sign and is then refused by the digit test below.
    if (v.size() > 1 && unitAt(v, 0) == u'-') v = v.sliced(1);
    qsizetype point = -1;
    for (qsizetype i = 0; i < v.size(); ++i) {
        // Only the first point is accepted; a second one falls through to the digit test and
        // fails.
        if (unitAt(v, i) == u'.' && point < 0) point = i;
        else if (!isDigit(unitAt(v, i))) return false;
    }
    if (!m_hasPoint) return false;
    // Digits on each side of the point: "-12.50" has lost its sign by now and gives c = 2, d = 2,
    // which fits "5.2" but breaks the decimal limit of "5.1".
    const qsizetype c = point < 0 ? v.size() : point;
    const qsizetype d = point < 0 ? 0 : v.size() - point - 1;
    // A blank value or a lone "." has no digits to measure and passes, provided the argument had a
    // usable point.
    if (c == 0 && d == 0) return true;
    // At least one integer digit is required, so ".5" fails FloatAll and FloatInt but can pass
    // FloatDec.
    const bool intFits = c >= 1 && c <= m_maxInt;
    const bool decFits = d <= m_maxDec;
    switch (m_kind) {
    case Kind::FloatAll: return intFits && decFits;
    case Kind::FloatInt: return intFits;
    case Kind::FloatDec: return decFits;
    default: return false;
    }
}

template <typename View>
bool DataTypeRule::checkView(View value) const
{
    switch (m_kind) {
    case Kind::Ascii: return isAscii(value);
    case Kind::Number: return allDigits(value);
    case Kind::Integer: return digitsOrMinus(value);
    case Kind::NonAscii: return allNonAscii(value);
    case Kind::IntRange: {
        // Tested first because the number conversion alone would also take a sign or surrounding
        // blanks, such as "+5". Both bounds are inclusive.
        if (!allDigits(value)) return false;
        const qint64 v = toInt64(value);
        return m_low <= v && v <= m_high;
    }
    case Kind::FloatAll:
    case Kind::FloatInt:
    case Kind::FloatDec: return floatFits(value);
    case Kind::Unknown: return false;
    }
    return false;
}

bool DataTypeRule::check(QStringView value) const
{
    return checkView(value);
}

bool DataTypeRule::check(QByteArrayView utf8) const
{
    return checkView(utf8);
}

} // namespace quillon
