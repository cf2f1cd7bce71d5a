/*
 * Tests identification numbers by layout and by check digit. The tests measure the trimmed text
 * and check its characters before any weighting, because digitAt and the letter table index
 * without a bounds test. checkIDByKind picks one of the tests by kind code and turns its answer
 * round, so true there means a wrong number; banOfFileName only cuts text and checks nothing.
 */
#include "formatdef/IdHelpers.h"

#include <algorithm>

#include "formatdef/TextHelpers.h"

namespace quillon {

namespace {

// Two-digit codes of the national ID's leading letter, A..Z.
constexpr int kLetterCode[26] = {10, 11, 12, 13, 14, 15, 16, 17, 34, 18, 19, 20, 21,
                                 22, 35, 23, 24, 25, 26, 27, 28, 29, 32, 30, 31, 33};

int digitAt(QStringView t, qsizetype i)
{
    return t[i].unicode() - u'0';
}

} // namespace

bool isNationalIDFormat(QStringView text)
{
    // The length is that of the trimmed text; the positions are read from the text itself.
    if (sysTrimView(text).size() != 10) return false;
    return isAsciiUpper(text[0]) && isAllDigits(text.mid(1, 9));
}

bool isNationalID(QStringView text)
{
    const QStringView t = sysTrimView(text);
    if (!isNationalIDFormat(t)) return false;
    // A123456789: A gives 10, so 1 + 0 x 9 = 1; the weights 8 down to 2 add 112 and the last two
    // digits 17, making 130, which passes.
    const int n = kLetterCode[t[0].unicode() - u'A'];
    int sum = n / 10 + (n % 10) * 9;
    for (int i = 1; i <= 7; ++i) sum += digitAt(t, i) * (9 - i);
    sum += digitAt(t, 8) + digitAt(t, 9);
    return sum % 10 == 0;
}

bool isForeignIDFormat(QStringView text)
{
    // The upper-cased copy needs a name of its own, since the view v below points into it.
    const QString t = asciiUpper(sysTrimView(text));
    if (t.size() != 10) return false;
    if (isNationalIDFormat(t)) return true;
    const QStringView v(t);
    if (isAsciiUpper(v[0])) return isUpperLetters(v.mid(0, 2)) && isAllDigits(v.mid(2, 8));
    return isAllDigits(v.mid(0, 8)) && isUpperLetters(v.mid(8, 2));
}

bool isBAN(QStringView text)
{
    const QStringView t = sysTrimView(text);
    if (!isEightDigits(t)) return false;
    static constexpr int kWeight[8] = {1, 2, 1, 2, 1, 2, 4, 1};
    int s = 0;
    for (int i = 0; i < 8; ++i) {
        const int p = digitAt(t, i) * kWeight[i];
        // 12345675 gives 1+4+3+8+5+3+10+5 = 39, which passes only by the last line: 39 - 9 = 30.
        s += p / 10 + p % 10;
    }
    if (s % 5 == 0) return true;
    // 7 x 4 = 28 gives the digit sum 10, which may also count as 1.
    return digitAt(t, 6) == 7 && (s - 9) % 5 == 0;
}

bool checkIDByKind(QStringView text, bool emptyAllowed, qint64 kind)
{
    const QStringView t = sysTrimView(text);
    // These kinds pass unchecked, even when empty; kind 3 and codes outside 0..8 fail whatever the
    // text.
    if (kind == 5 || kind == 6 || kind == 8) return false;
    if (kind < 0 || kind > 8 || kind == 3) return true;
    if (t.isEmpty()) return !emptyAllowed;
    switch (kind) {
    case 0: return !isNationalID(t);
    case 1: return !isNationalIDFormat(t);
    case 2: return !isForeignIDFormat(sysTrimRight(t));
    case 4: return !isBAN(t);
    case 7: return !isAlphaNumeric(sysTrimRight(t));
    default: return true;
    }
}

QString banOfFileName(const QString& path)
{
    QString name = path;
    // A missing separator gives -1, so the larger index is the last one of either style.
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0) name = name.mid(slash + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

} // namespace quillon
