/*
 * Trims, pads, replaces, tests and splits text without keeping any state. The character tests
 * accept ASCII only and pass an empty text, so a caller that needs content must check the length
 * as well, as isEightDigits does. splitTextLines and textPieces return views into their argument,
 * not copies, so the text behind it must outlive the result.
 */
#include "formatdef/TextHelpers.h"

#include "platform/Error.h"

#include <algorithm>
#include <stdexcept>

namespace quillon {

// With '0' on "00700", tag 2 gives "700", tag 3 "007", and tags 6 and 1 both "7"; tag 5 changes
// nothing.
QString trimChar(QStringView isText, QChar icChar, int iiTag)
{
    QString text = isText.toString();
    if (iiTag == 1) text.remove(icChar);
    qsizetype b = 0, e = text.size();
    if (iiTag % 2 == 0)
        while (b < e && text[b] == icChar) ++b;
    if (iiTag % 3 == 0)
        while (e > b && text[e - 1] == icChar) --e;
    return text.mid(b, e - b);
}

QString replaceTexts(QStringView isText, const ReplacePairs& pairs)
{
    QString text = isText.toString();
    for (const auto& [search, replacement] : pairs) {
        // An empty search text would match between characters, so its pair is skipped.
        if (search.isEmpty()) continue;
        text.replace(search, replacement, Qt::CaseSensitive);
    }
    return text;
}

QString padText(QStringView isText, QStringView isStr, qsizetype iiLen, bool ibRL, bool ibCutOff)
{
    QString text = isText.toString();
    if (text.size() < iiLen) {
        if (isStr.isEmpty()) throw std::invalid_argument("PadText: empty pad text");
        // Whole copies of isStr may overshoot: "7" padded at the end with "ab" to 4 becomes
        // "7abab", and only ibCutOff shortens it to "7aba".
        QString pad;
        while (text.size() + pad.size() < iiLen) pad.append(isStr);
        text = ibRL ? text + pad : pad + text;
    }
    if (!ibCutOff || text.size() <= iiLen) return text;
    // A negative length must become 0, since left and right return the whole text for a negative
    // count.
    const qsizetype keep = qMax<qsizetype>(iiLen, 0);
    return ibRL ? text.left(keep) : text.right(keep);
}

QString padLeftChar(QStringView text, qsizetype length, QChar character)
{
    if (text.size() >= length) return text.toString();
    QString out(length - text.size(), character);
    out.append(text);
    return out;
}

QString toFullWidthDigits(QStringView digits)
{
    QString out;
    out.reserve(digits.size());
    for (QChar c : digits) {
        if (!isAsciiDigit(c)) throw Error(QStringLiteral("'%1' is not a valid integer value").arg(digits.toString()));
        out += QChar(char16_t(0xFF10 + (c.unicode() - u'0')));
    }
    return out;
}

bool isAllDigits(QStringView text)
{
    for (QChar c : text)
        if (!isAsciiDigit(c)) return false;
    return true;
}

bool isAllDigitsTrimmed(QStringView text)
{
    return isAllDigits(sysTrimView(text));
}

bool isEightDigits(QStringView text)
{
    const QStringView t = sysTrimView(text);
    return t.size() == 8 && isAllDigits(t);
}

bool isAlphaNumeric(QStringView text)
{
    for (QChar c : text)
        if (!isAsciiDigit(c) && !isAsciiUpper(c) && !isAsciiLower(c)) return false;
    return true;
}

bool isUpperLetters(QStringView text)
{
    for (QChar c : text)
        if (!isAsciiUpper(c)) return false;
    return true;
}

QList<QStringView> splitTextLines(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        lines.append(text.mid(start, i - start));
        // Skips the LF of a CR LF so that it does not end a second, empty line.
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.append(text.mid(start));
    return lines;
}

std::vector<QStringView> textPieces(QStringView text, qsizetype size, TextCut cut)
{
    std::vector<QStringView> pieces;
    for (qsizetype from = 0; from < text.size();) {
        // A piece takes at least one character, or a size of 0 would never advance.
        qsizetype to = std::min(text.size(), from + std::max<qsizetype>(size, 1));
        if (cut == TextCut::AfterLineFeed) {
            // The search starts at the target size, so a LF just before it is passed over: with
            // size 3, "ab" LF "cd" LF stays one piece.
            const qsizetype lf = to < text.size() ? text.indexOf(QLatin1Char('\n'), to) : -1;
            to = lf < 0 ? text.size() : lf + 1;
        } else if (to < text.size()
                   && ((text[to - 1].isHighSurrogate() && text[to].isLowSurrogate())
                       || (text[to - 1] == QLatin1Char('\r') && text[to] == QLatin1Char('\n')))) {
            // One step is enough, as a surrogate pair and a CR LF are both two units long.
            ++to;
        }
        pieces.push_back(text.sliced(from, to - from));
        from = to;
    }
    return pieces;
}

} // namespace quillon
