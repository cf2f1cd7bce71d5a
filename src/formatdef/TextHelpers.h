#pragma once
// Small stateless text routines shared by the rules, the verification run and the reports:
// trimming and padding by a character, ordered replacement, digit and letter tests.
#include "platform/SysText.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

namespace quillon {

// The system trim (characters up to U+0020 only) is SysTrim / SysTrimLeft / SysTrimRight /
// SysTrimView of platform/SysText.h, included here so helpers' users get it with them.

// iiTag: 1 removes every icChar; an even tag trims icChar from the start; a multiple of 3
// trims it from the end (so 2 left, 3 right, 6 and 0 both ends).
QString trimChar(QStringView isText, QChar icChar, int iiTag);

using ReplacePairs = QList<std::pair<QString, QString>>;
// Each pair in order replaces every occurrence of its search text (case-sensitive, left to
// right, no rescanning of what it inserted) in the result of the previous pair.
QString replaceTexts(QStringView isText, const ReplacePairs& pairs);

// Pads with isStr at the end (ibRL true) or the start until at least iiLen characters; with
// ibCutOff keeps the first (ibRL) or last iiLen characters. Throws std::invalid_argument
// when padding is needed and isStr is empty.
QString padText(QStringView isText, QStringView isStr, qsizetype iiLen, bool ibRL, bool ibCutOff);

// Prepends character until the text has length characters; longer texts are unchanged.
QString padLeftChar(QStringView text, qsizetype length, QChar character);

// "0".."9" become U+FF10..U+FF19; any other character throws quillon::Error.
QString toFullWidthDigits(QStringView digits);

inline bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}
inline bool isAsciiUpper(QChar c)
{
    return c.unicode() >= u'A' && c.unicode() <= u'Z';
}
inline bool isAsciiLower(QChar c)
{
    return c.unicode() >= u'a' && c.unicode() <= u'z';
}

// Text lines as the system's string lists read them: split at CR LF, LF or a lone CR; a
// final line break adds no empty line.
QList<QStringView> splitTextLines(QStringView text);

// Where a long text may be cut into pieces to be worked on apart.
enum class TextCut {
    Anywhere,     // but inside a surrogate pair or a CR LF
    AfterLineFeed // only after a LF: each piece holds whole lines (the last maybe unended)
};
// `text` in pieces of about `size` characters each, cut as `cut` allows; none when empty.
std::vector<QStringView> textPieces(QStringView text, qsizetype size, TextCut cut);

// Every character is 0..9 (an empty text passes).
bool isAllDigits(QStringView text);
// The same after the system trim of both ends.
bool isAllDigitsTrimmed(QStringView text);
// After the system trim: exactly eight characters, all digits.
bool isEightDigits(QStringView text);
// Every character is 0..9, A..Z or a..z (an empty text passes).
bool isAlphaNumeric(QStringView text);
// Every character is A..Z (an empty text passes).
bool isUpperLetters(QStringView text);

} // namespace quillon
