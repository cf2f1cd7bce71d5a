#pragma once
// The byte and text scanners every layer shares: ASCII tests, "|" finders, UTF-16 unit counts
// over UTF-8 bytes and the platform's text-to-integer reading. One home, so a fast path is
// written and tested once.
#include <QByteArrayView>

#include <QString>
#include <QStringView>
#include <vector>

namespace quillon {

// The platform's text-to-integer reading: leading spaces, optional sign, decimal digits
// ("$" or "0x" for hexadecimal unless `decimal`). `whole` is true only when nothing follows
// the digits and the value fits 64 bits; otherwise `value` is the leading integer part (0
// when none).
struct IntegerText {
    qint64 value = 0;
    bool whole = false;
};
enum class IntegerDigits { DecimalOrHex, Decimal };
IntegerText readInteger(QStringView text, IntegerDigits digits = IntegerDigits::DecimalOrHex);
// The same over bytes; over UTF-8 it reads as over the decoded text (every character that
// can take part is ASCII).
IntegerText readInteger(QByteArrayView text, IntegerDigits digits = IntegerDigits::DecimalOrHex);

// Whether all bytes are ASCII (eight at a time).
bool isAscii(QByteArrayView bytes);
// Whether every character is below U+0080.
bool isAscii(QStringView text);

// UTF-16 code units of the characters in valid UTF-8 bytes (eight bytes at a time).
qsizetype utf16Units(QByteArrayView utf8);

// Byte offset reached from `from` after `units` UTF-16 units. Never splits a character:
// a character needing more units than remain is left for the next piece. Stops at the end.
qsizetype advanceUnits(QByteArrayView utf8, qsizetype from, qsizetype units);

// Positions of the first `max` "|" in `line`; returns how many were found. Over UTF-8 the
// positions are those of the decoded text's bars: "|" is never part of a multi-byte sequence.
qsizetype findBars(QByteArrayView line, qsizetype* positions, qsizetype max);

// The first `max` bars of `line` in one pass; `longer` tells whether some value (up to a bar,
// or the rest of the line after the last one found) has more bytes than widths[value].
qsizetype scanValues(QByteArrayView line, qsizetype* positions, const qint32* widths, qsizetype max, bool& longer);

// The line that starts at `from`, cut at its "|": returns where it ends (its first CR or LF,
// or the end of the bytes) and appends its values (one more than it has bars, so one for an
// empty line) to `values`, sixteen bytes a step.
qsizetype splitLine(QByteArrayView bytes, qsizetype from, std::vector<QByteArrayView>& values);

// The lines of the text: one per LF, per CR that no LF follows, and one more for text after
// the last break (sixteen bytes a step).
qsizetype countLines(QByteArrayView bytes);

// The second "|"-separated value of a line: empty when the line has no "|", the rest of the
// line after the first "|" when it has only one.
QByteArrayView secondValue(QByteArrayView line);
QStringView secondValue(QStringView line);

// Whether the bytes are valid UTF-8 (the same answer as QByteArrayView::isValidUtf8).
bool isValidUtf8(QByteArrayView bytes);
// The same answer for a large text, checked in slices on the cores the process has spare.
bool isValidUtf8OnCores(QByteArrayView bytes);

// Where bytes are cut into pieces of about `size` bytes of whole lines, to be worked on
// apart: each piece but the last ends right after a line break (a LF; with crEndsLines also
// a CR that no LF follows, never the CR of a CR LF), and a line longer than `size` is a piece
// of its own. The first cut is 0 and the last the size of the bytes.
std::vector<qsizetype> lineCuts(QByteArrayView bytes, qsizetype size, bool crEndsLines);

// The length of the part of `chunk` that ends with a whole UTF-8 sequence: reading a file a
// chunk at a time, the rest (at most 3 bytes of a sequence cut by the chunk's end) goes with
// the next chunk.
qsizetype wholeUtf8Sequences(QByteArrayView chunk);

// UTF-8 decoded as it stands: a leading byte-order mark stays a U+FEFF (QString::fromUtf8
// drops it), broken sequences become U+FFFD. Only the readings that are told to skip a mark
// (the format check, the plain-file test, the definitions document) use anything else.
QString textOfUtf8(QByteArrayView utf8);

// The span [first, last] holding every non-ASCII byte; first > last when there is none.
struct NonAsciiSpan {
    qsizetype first = 0;
    qsizetype last = -1;
    bool touches(qsizetype from, qsizetype to) const { return from <= last && to > first; }
};
NonAsciiSpan findNonAscii(QByteArrayView bytes);

} // namespace quillon
