#include "formatdef/IdHelpers.h"

#include <algorithm>

#include "formatdef/TextHelpers.h"

namespace quillon {

namespace {

// Two-digit codes of the national ID's leading letter, A..Z.
constexpr int kLetterCode[26] = {10, 11, 12, 13, 14, 15, 16, 17, 34, 18, 19, 20, 21,
                                 22, 35, 23, 24, 25, 26, 27, 28, 29, 32, 30, 31, 33};

int DigitAt(QStringView t, qsizetype i) { return t[i].unicode() - u'0'; }

QString AsciiUpper(QStringView t)
{
    QString out = t.toString();
    for (QChar& c : out)
        if (IsAsciiLower(c)) c = QChar(char16_t(c.unicode() - u'a' + u'A'));
    return out;
}

} // namespace

bool IsNationalIDFormat(QStringView text)
{
    // The length is that of the trimmed text; the positions are read from the text itself.
    if (SysTrimView(text).size() != 10) return false;
    return IsAsciiUpper(text[0]) && IsAllDigits(text.mid(1, 9));
}

bool IsNationalID(QStringView text)
{
    const QStringView t = SysTrimView(text);
    if (!IsNationalIDFormat(t)) return false;
    const int n = kLetterCode[t[0].unicode() - u'A'];
    int sum = n / 10 + (n % 10) * 9;
    for (int i = 1; i <= 7; ++i) sum += DigitAt(t, i) * (9 - i);
    sum += DigitAt(t, 8) + DigitAt(t, 9);
    return sum % 10 == 0;
}

bool IsForeignIDFormat(QStringView text)
{
    const QString t = AsciiUpper(SysTrimView(text));
    if (t.size() != 10) return false;
    if (IsNationalIDFormat(t)) return true;
    const QStringView v(t);
    if (IsAsciiUpper(v[0])) return IsUpperLetters(v.mid(0, 2)) && IsAllDigits(v.mid(2, 8));
    return IsAllDigits(v.mid(0, 8)) && IsUpperLetters(v.mid(8, 2));
}

bool IsBAN(QStringView text)
{
    const QStringView t = SysTrimView(text);
    if (!IsEightDigits(t)) return false;
    static constexpr int kWeight[8] = {1, 2, 1, 2, 1, 2, 4, 1};
    int s = 0;
    for (int i = 0; i < 8; ++i) {
        const int p = DigitAt(t, i) * kWeight[i];
        s += p / 10 + p % 10;
    }
    if (s % 5 == 0) return true;
    // 7 x 4 = 28 gives the digit sum 10, which may also count as 1.
    return DigitAt(t, 6) == 7 && (s - 9) % 5 == 0;
}

bool CheckIDByKind(QStringView text, bool emptyAllowed, qint64 kind)
{
    const QStringView t = SysTrimView(text);
    if (kind == 5 || kind == 6 || kind == 8) return false;
    if (kind < 0 || kind > 8 || kind == 3) return true;
    if (t.isEmpty()) return !emptyAllowed;
    switch (kind) {
    case 0: return !IsNationalID(t);
    case 1: return !IsNationalIDFormat(t);
    case 2: return !IsForeignIDFormat(SysTrimRight(t));
    case 4: return !IsBAN(t);
    case 7: return !IsAlphaNumeric(SysTrimRight(t));
    default: return true;
    }
}

QString BanOfFileName(const QString& path)
{
    QString name = path;
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0) name = name.mid(slash + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

} // namespace quillon
