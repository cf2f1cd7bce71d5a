#pragma once
// One named value check with its argument read once, for checking the values of many lines
// of a card: the same answers as checkDataType, on decoded text or on the value's UTF-8.
#include <QByteArrayView>
#include <QStringView>

namespace quillon {

class DataTypeRule {
public:
    // constraint and argument as checkDataType takes them.
    DataTypeRule(QStringView constraint, QStringView argument);

    bool check(QStringView value) const;
    // The answer for the decoded text of `utf8` (valid UTF-8), read from the bytes: every
    // character a check looks at is ASCII, and a byte of a longer character is never one.
    bool check(QByteArrayView utf8) const;

    enum class Kind { Ascii, Number, Integer, NonAscii, IntRange, FloatAll, FloatInt, FloatDec, Unknown };
    Kind kind() const { return m_kind; }

private:
    template <typename View>
    bool checkView(View value) const;
    template <typename View>
    bool floatFits(View value) const;

    Kind m_kind = Kind::Unknown;
    qint64 m_low = 0;
    qint64 m_high = 0;
    bool m_hasPoint = false; // the "I.D" argument has a point after at least one character
    qint64 m_maxInt = 0;
    qint64 m_maxDec = 0;
};

} // namespace quillon
