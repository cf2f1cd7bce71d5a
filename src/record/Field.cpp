/*
 * Reads, writes and checks one field's value, held as UTF-8 bytes and a count of blanks that
 * follow them. A read first compares the source's stamp with the one kept and refills when they
 * differ, so a bound field follows the record on show. A write changes only the field and lasts
 * until the stamp moves again. The conversions work on the bytes, and value() builds the padded
 * copy only when asked.
 */
#include "record/Field.h"

#include "platform/Bytes.h"
#include "platform/SysText.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace quillon {

Field::Field(const FieldDefinition& def, RecordType* owner)
    : m_name(def.name),
      m_type(dataTypeOfWord(def.typeWord)),
      m_len(def.length),
      m_remark(def.remark),
      m_owner(owner)
{}

void Field::bind(FieldSource* source, int index)
{
    m_source = source;
    m_index = index;
    // The address is kept, not just the number, so the source must outlive its reads through this
    // field.
    m_sourceStamp = source ? source->stamp() : nullptr;
    m_stamp = m_sourceStamp ? *m_sourceStamp : 0; // starts empty
}

void Field::refill() const
{
    m_stamp = *m_sourceStamp;
    m_value.bytes = {};
    m_value.pad = 0;
    m_source->fillField(m_index, m_value);
}

QByteArrayView Field::value() const
{
    sync();
    if (m_value.pad > 0) {
        // The unpadded bytes never lie in the buffer while blanks are pending.
        const qsizetype n = m_value.bytes.size();
        const qsizetype total = n + m_value.pad;
        if (m_paddedCapacity < total) {
            m_paddedCapacity = std::max<qsizetype>(total, 32);
            m_padded = std::make_unique<char[]>(size_t(m_paddedCapacity));
        }
        if (n) std::memcpy(m_padded.get(), m_value.bytes.data(), size_t(n));
        std::memset(m_padded.get() + n, ' ', size_t(m_value.pad));
        // From here the blanks are part of the bytes, so a second call returns the same view
        // without building it again.
        m_value.bytes = QByteArrayView(m_padded.get(), total);
        m_value.pad = 0;
    }
    return m_value.bytes;
}

QString Field::asString() const
{
    QString s = textOfUtf8(bytes());
    // Pads by UTF-16 units after decoding: "AB" in a field of length 5 gets three blanks, and
    // longer text stays uncut.
    if (s.size() < m_len) s.append(QString(m_len - s.size(), u' '));
    return s;
}

QString Field::text() const
{
    if (m_type != FieldType::Number) return asString();
    const QByteArrayView value = bytes();
    // Trailing blanks make the text no integer: it stays as it is.
    if (m_value.pad > 0) return asString();
    const QString s = textOfUtf8(value);
    const IntegerText n = readInteger(s);
    // "7" in a field of length 3 becomes "007"; zero, negative numbers and text that is no whole
    // integer get no zeros.
    if (n.whole && n.value > 0 && s.size() < m_len) return QString(m_len - s.size(), u'0') + s;
    return s;
}

namespace {
// Bytes <= 0x20 are exactly the characters the system trims: every byte of a multi-byte
// sequence is 0x80 or more, and a broken sequence decodes to U+FFFD.
QByteArrayView trimBytes(QByteArrayView v)
{
    qsizetype b = 0, e = v.size();
    while (b < e && static_cast<unsigned char>(v[b]) <= 0x20) ++b;
    while (e > b && static_cast<unsigned char>(v[e - 1]) <= 0x20) --e;
    return v.sliced(b, e - b);
}

QByteArrayView trimBytesRight(QByteArrayView v)
{
    qsizetype e = v.size();
    while (e > 0 && static_cast<unsigned char>(v[e - 1]) <= 0x20) --e;
    return v.first(e);
}
} // namespace

QString Field::beautifyStr() const
{
    return textOfUtf8(trimBytesRight(bytes()));
}

qint64 Field::asNumber() const
{
    // Digits, signs, "$" and "x" are ASCII, so reading the bytes reads the decoded text.
    return readInteger(trimBytes(bytes())).value;
}

float Field::asFloat() const
{
    const QString s = textOfUtf8(trimBytes(bytes()));
    bool ok = false;
    const float v = QLocale::system().toFloat(s, &ok);
    return ok ? v : 0.0f;
}

void Field::setAsString(const QString& text)
{
    m_value.own = text.toUtf8();
    m_value.bytes = m_value.own;
    m_value.pad = 0;
    // Takes over the source's present stamp; otherwise the next read would refill and lose the
    // text just written.
    written();
}

void Field::setAsBytes(QByteArrayView bytes)
{
    // The copy is complete before the old buffer goes, so the argument may be a view of this
    // field's own value.
    m_value.own = bytes.toByteArray();
    m_value.bytes = m_value.own;
    m_value.pad = 0;
    written();
}

void Field::setAsFloat(float value)
{
    char buf[64];
    // Gives the shortest text that reads back as the same float, always with "."; the system's
    // decimal point replaces it because asFloat() parses by that locale.
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    QString text = QString::fromLatin1(buf, res.ptr - buf);
    const QString point = QLocale::system().decimalPoint();
    if (point != QLatin1String(".")) text.replace(u'.', point);
    setAsString(text);
}

void Field::setAsNumber(qint64 value)
{
    m_value.own = QByteArray::number(value);
    m_value.bytes = m_value.own;
    m_value.pad = 0;
    written();
}

void Field::fillFieldWithChar(QChar c)
{
    setAsString(m_len > 0 ? QString(m_len, c) : QString());
}

void Field::resetField()
{
    m_value.own.clear();
    m_value.bytes = {};
    m_value.pad = 0;
    written();
}

namespace {
bool allDigits(QStringView t)
{
    for (QChar c : t) {
        if (c.unicode() < '0' || c.unicode() > '9') return false;
    }
    return true;
}

int digitsValue(QStringView t)
{
    int v = 0;
    for (QChar c : t) v = v * 10 + (c.unicode() - '0');
    return v;
}

// The year is counted from the Republic's founding; 1911 is added before the check.
bool isRocDay(QStringView t)
{
    // The last four digits are month and day. "1130229" gives year 113 + 1911 = 2024, a leap year,
    // so it passes; "1120229" falls in 2023 and fails. Texts under six or over eight digits skip
    // the calendar check and fit.
    const qsizetype yearDigits = t.size() - 4;
    if (yearDigits < 2 || yearDigits > 4) return true;
    const int year = digitsValue(t.left(yearDigits)) + 1911;
    const int month = digitsValue(t.mid(yearDigits, 2));
    const int day = digitsValue(t.mid(yearDigits + 2, 2));
    return QDate::isValid(year, month, day);
}
} // namespace

bool Field::valueMatchDataType() const
{
    const QString s = textOfUtf8(trimBytes(bytes()));
    const QStringView t = s;
    if (t.isEmpty()) return true;
    switch (m_type) {
    case FieldType::String: return true;
    case FieldType::Number: return allDigits(t);
    // The digit test must come first, since isRocDay() does arithmetic on the characters
    // unchecked.
    case FieldType::Date: return allDigits(t) && isRocDay(t);
    }
    return true;
}

} // namespace quillon
