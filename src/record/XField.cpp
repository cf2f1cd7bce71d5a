/*
 * Converts a field's UTF-8 bytes to and from text, integers and floats, and checks them against
 * the field's type. The setters put their bytes in m_own and point m_value at them; the readers
 * decode m_value afresh on each call. The defined length pads what is read but never cuts it.
 */
#include "record/XField.h"

#include "platform/SysText.h"
#include "record/EngineText.h"

#include <QDate>
#include <QLocale>

#include <charconv>

namespace quillon {

TXField::TXField(const TRecordDef& def, TStructRecord* owner)
    : m_name(def.DefName), m_type(DataTypeOfWord(def.DefType)), m_len(def.DefLength),
      m_remark(def.DefRemark), m_owner(owner)
{
}

QString TXField::AsString() const
{
    QString s = QString::fromUtf8(m_value);
    // The length is compared with the decoded text's UTF-16 units, not its bytes: "AB" with length
    // 5 gains three blanks.
    if (s.size() < m_len) s.append(QString(m_len - s.size(), u' '));
    return s;
}

QString TXField::Text() const
{
    if (m_type != dtNumber) return AsString();
    const QString s = QString::fromUtf8(m_value);
    const engine::IntegerText n = engine::ReadInteger(s);
    // With length 5, "42" becomes "00042". Zero and negative numbers come back unpadded.
    if (n.whole && n.value > 0 && s.size() < m_len)
        return QString(m_len - s.size(), u'0') + s;
    return s;
}

QString TXField::BeautifyStr() const
{
    return SysTrimRight(QString::fromUtf8(m_value));
}

qint64 TXField::AsNumber() const
{
    const QString s = QString::fromUtf8(m_value);
    return engine::ReadInteger(SysTrimView(s)).value;
}

float TXField::AsFloat() const
{
    const QString s = QString::fromUtf8(m_value);
    const QStringView t = SysTrimView(s);
    bool ok = false;
    // Parsing follows the system locale, which is why SetAsFloat() writes that locale's decimal
    // point.
    const float v = QLocale::system().toFloat(t, &ok);
    return ok ? v : 0.0f;
}

void TXField::SetAsString(const QString& text)
{
    m_own = text.toUtf8();
    // The view is taken after the assignment because it points into m_own's buffer.
    m_value = m_own;
}

void TXField::SetAsBytes(QByteArrayView bytes)
{
    m_own = bytes.toByteArray();
    m_value = m_own;
}

void TXField::SetAsFloat(float value)
{
    char buf[64];
    // to_chars writes the shortest text that reads back as the same float, with a '.' in any
    // locale and no terminator, so the length comes from res.ptr.
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    QString text = QString::fromLatin1(buf, res.ptr - buf);
    const QString point = QLocale::system().decimalPoint();
    if (point != QLatin1String(".")) text.replace(u'.', point);
    SetAsString(text);
}

void TXField::SetAsNumber(qint64 value)
{
    m_own = QByteArray::number(value);
    m_value = m_own;
}

void TXField::FillFieldWithChar(QChar c)
{
    SetAsString(m_len > 0 ? QString(m_len, c) : QString());
}

void TXField::ResetField()
{
    m_own.clear();
    m_value = {};
}

namespace {
bool AllDigits(QStringView t)
{
    // Only ASCII digits pass, so a sign or a decimal point makes a dtNumber value fail.
    for (QChar c : t) {
        if (c.unicode() < '0' || c.unicode() > '9') return false;
    }
    return true;
}

int DigitsValue(QStringView t)
{
    int v = 0;
    for (QChar c : t) v = v * 10 + (c.unicode() - '0');
    return v;
}

// The year is counted from the Republic's founding; 1911 is added before the check.
bool IsRocDay(QStringView t)
{
    const qsizetype yearDigits = t.size() - 4;
    // The last four digits are month and day, so only texts of 6 to 8 digits are checked and other
    // lengths pass. "1130229" gives 2024-02-29, which is valid; "1120229" gives 2023-02-29, which
    // is not.
    if (yearDigits < 2 || yearDigits > 4) return true;
    const int year = DigitsValue(t.left(yearDigits)) + 1911;
    const int month = DigitsValue(t.mid(yearDigits, 2));
    const int day = DigitsValue(t.mid(yearDigits + 2, 2));
    return QDate::isValid(year, month, day);
}
} // namespace

bool TXField::ValueMatchDataType() const
{
    const QString s = QString::fromUtf8(m_value);
    const QStringView t = SysTrimView(s);
    if (t.isEmpty()) return true;
    switch (m_type) {
    case dtString:
        return true;
    case dtNumber:
        return AllDigits(t);
    case dtDate:
        return AllDigits(t) && IsRocDay(t);
    }
    return true;
}

} // namespace quillon
