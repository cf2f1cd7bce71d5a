// The shared byte and text scanners: each fast path against the plain reading it stands for.
#include "platform/Bytes.h"

#include <QByteArrayList>
#include <QString>

#include <gtest/gtest.h>

#include <limits>
#include <random>

using namespace quillon;

namespace {

TEST(Bytes, SecondValue)
{
    struct Case {
        const char* line;
        const char* second;
    };
    // The second value lies between the first bar and the next one, or the end of the line if
    // there is none. Without a first bar the result is empty, and an empty first value still
    // counts: "|中文|" gives 中文.
    for (const Case& c : {Case{"", ""}, Case{"abc", ""}, Case{"a|", ""}, Case{"a|b", "b"}, Case{"a|b|c", "b"}, Case{"a||c", ""},
                          Case{"|中文|", "中文"}}) {
        EXPECT_EQ(secondValue(QByteArrayView(c.line)), QByteArrayView(c.second)) << c.line;
        const QString text = QString::fromUtf8(c.line);
        // The byte and UTF-16 overloads must agree on the same line.
        EXPECT_EQ(secondValue(QStringView(text)), QString::fromUtf8(c.second)) << c.line;
    }
}

TEST(Bytes, WholeUtf8Sequences)
{
    struct Case {
        QByteArray chunk;
        qsizetype whole;
    };
    // The result is the length up to the last complete character. "ab\xE4\xB8" gives 2, since the
    // last two bytes start a three-byte character that the next chunk may finish. Stray
    // continuation bytes with no lead byte are not held back, hence 4 for the last case.
    for (const Case& c : {Case{"", 0}, Case{"abc", 3}, Case{"ab\xE4\xB8", 2}, Case{"ab\xE4\xB8\xAD", 5}, Case{"\xF0\x9F\x98", 0},
                          Case{"\xF0\x9F\x98\x80", 4}, Case{"a\xC3", 1}, Case{"\x80\x80\x80\x80", 4}}) {
        EXPECT_EQ(wholeUtf8Sequences(c.chunk), c.whole) << c.chunk.toHex().constData();
    }
}

TEST(Bytes, AsciiTests)
{
    EXPECT_TRUE(isAscii(QByteArrayView("0123456789abcdef|")));
    // The high byte comes after ten ASCII ones, so a scan taking eight bytes at a time must also
    // test what remains.
    EXPECT_FALSE(isAscii(QByteArrayView("0123456789\x80")));
    EXPECT_FALSE(isAscii(QByteArrayView("\xC3\xA9")));
    EXPECT_TRUE(isAscii(QStringView(u"plain")));
    EXPECT_FALSE(isAscii(QStringView(u"a\u00E9")));
}

TEST(Bytes, IntegerReading)
{
    // Leading spaces and a plus sign are accepted, but a trailing space means that the text was
    // not read as a whole.
    EXPECT_TRUE(readInteger(u"  +7").whole);
    EXPECT_FALSE(readInteger(u"7 ").whole);
    EXPECT_FALSE(readInteger(u"").whole);
    // One more than the largest qint64, so it must be refused instead of wrapping round.
    EXPECT_FALSE(readInteger(u"9223372036854775808").whole);
    // The smallest qint64 has no positive counterpart, so reading the digits first and negating
    // afterwards would overflow.
    EXPECT_EQ(readInteger(u"-9223372036854775808").value, std::numeric_limits<qint64>::min());
    EXPECT_EQ(readInteger(u"0x10").value, 16);
    EXPECT_EQ(readInteger(u"$A").value, 10);
    // The decimal reading takes neither "$" nor "0x".
    EXPECT_FALSE(readInteger(u"$A", IntegerDigits::Decimal).whole);
    // Decimal reading stops at the x and keeps the 0 before it.
    EXPECT_EQ(readInteger(u"0x10", IntegerDigits::Decimal).value, 0);
    EXPECT_TRUE(readInteger(u" -12", IntegerDigits::Decimal).whole);
}

} // namespace

namespace {

TEST(Bytes, WordWiseScansAgreeWithPlainOnes)
{
    // The fixed seed makes a failing round repeatable.
    std::mt19937 rng(3);
    const QByteArray pieces[] = {"a", "|", " ", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xC3\xA9"};
    for (int round = 0; round < 300; ++round) {
        QByteArray s;
        const int parts = int(rng() % 40);
        // The pieces are whole characters, so s is valid UTF-8 however they are joined.
        for (int i = 0; i < parts; ++i) s += pieces[rng() % std::size(pieces)];
        EXPECT_EQ(utf16Units(s), QString::fromUtf8(s).size());
        // At most 39 pieces with one bar at most in each, so 64 places are enough.
        std::vector<qsizetype> bars(64);
        const qsizetype found = findBars(s, bars.data(), 64);
        std::vector<qsizetype> expected;
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (s[i] == '|') expected.push_back(i);
        }
        bars.resize(size_t(found));
        EXPECT_EQ(bars, expected);
        // The one-pass scan of a line's values finds the same bars and spots the values with
        // more bytes than their widths.
        std::vector<qint32> widths(65);
        // Widths of 0 to 5 bytes against values of random length give both outcomes. There is one
        // width more than there are places for bars, because a line has one value more than bars.
        for (qint32& w : widths) w = qint32(rng() % 6);
        const qsizetype max = qsizetype(rng() % 12);
        std::vector<qsizetype> scanned(64);
        bool longer = false;
        const qsizetype count = scanValues(s, scanned.data(), widths.data(), max, longer);
        scanned.resize(size_t(count));
        // scanValues stops after max bars, so only that many of the expected positions are
        // compared.
        EXPECT_EQ(scanned, std::vector<qsizetype>(expected.begin(),
                                                  expected.begin() + std::min<qsizetype>(max, qsizetype(expected.size()))));
        bool plainLonger = false;
        qsizetype from = 0;
        // With v equal to count the value is the one after the last bar, which runs to the end of
        // the line; it is reached only if max exceeds count. For "a|中" the lengths are 1 and 3, as
        // bytes are measured, so a second width of 2 sets the flag.
        for (qsizetype v = 0; v < max && v <= count; ++v) {
            const qsizetype to = v < count ? scanned[size_t(v)] : s.size();
            plainLonger |= to - from > widths[size_t(v)];
            from = to + 1;
        }
        EXPECT_EQ(longer, plainLonger) << s.constData();
        const NonAsciiSpan span = findNonAscii(s);
        // last stays -1 when every byte is ASCII, and first is then left unchecked below.
        qsizetype first = s.size(), last = -1;
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (static_cast<unsigned char>(s[i]) >= 0x80) {
                if (last < 0) first = i;
                last = i;
            }
        }
        EXPECT_EQ(span.last, last);
        if (last >= 0) {
            EXPECT_EQ(span.first, first);
        }
        // Taking n units never splits a character and matches the decoded text.
        const qsizetype n = qsizetype(rng() % 30);
        // A character outside the basic plane counts two units, so with n = 1 and a leading 😀 the
        // cut must be 0, not the middle of its four bytes.
        const qsizetype cut = advanceUnits(s, 0, n);
        EXPECT_TRUE(QByteArrayView(s).first(cut).isValidUtf8());
        EXPECT_LE(QString::fromUtf8(s.first(cut)).size(), n);
    }
}

} // namespace

namespace {

TEST(Bytes, Utf8CheckAgreesWithQt)
{
    std::mt19937 rng(5);
    // Complete and broken sequences are mixed, and neighbours can change the outcome: "\xC2"
    // followed by "\x80" makes a valid pair, while either alone is invalid. Qt's own check decides
    // what is expected.
    const QByteArray pieces[] = {"a",        "\xE4\xB8\xAD", "\xC3\xA9",     "\xF0\x9F\x98\x80", "\xEF\xBC\x9A", "\xEF\xBF\xBE",
                                 "\xFF",     "\xE4\xB8",     "\xED\xA0\x80", "\xED\x9F\xBF",     "\xE0\x80\x80", "\xE0\xA0\x80",
                                 "\xC0\xAF", "\xC2",         "\x80",         "\xF4\x90\x80\x80"};
    for (int round = 0; round < 2000; ++round) {
        QByteArray s;
        const int parts = int(rng() % 6);
        for (int i = 0; i < parts; ++i) s += pieces[rng() % std::size(pieces)];
        EXPECT_EQ(isValidUtf8(s), QByteArrayView(s).isValidUtf8()) << s.toHex().constData();
        // The same sequences after runs of ASCII that cross blocks of sixteen.
        QByteArray longer;
        // Runs of 0 to 39 letters move each piece to varying offsets, so some sequences lie across
        // a block boundary.
        for (int i = 0; i < 4; ++i) longer += QByteArray(int(rng() % 40), 'x') + pieces[rng() % std::size(pieces)];
        EXPECT_EQ(isValidUtf8(longer), QByteArrayView(longer).isValidUtf8()) << longer.toHex().constData();
    }
}

} // namespace

namespace {

// Lines as a plain reading of the text counts them.
qsizetype plainLineCount(QByteArrayView s)
{
    // A line ends at \r, \n or the pair \r\n, and an ending at the very end opens no further line.
    // "a\r\n\nb" gives three: a, an empty line and b.
    qsizetype lines = 0, pos = 0;
    while (pos < s.size()) {
        qsizetype end = pos;
        while (end < s.size() && s[end] != '\r' && s[end] != '\n') ++end;
        ++lines;
        // Only \r followed by \n is taken as one ending, so "\n\r" counts as two.
        if (end + 1 < s.size() && s[end] == '\r' && s[end + 1] == '\n') ++end;
        pos = end + 1;
    }
    return lines;
}

TEST(Bytes, LineScansAgreeWithPlainOnes)
{
    std::mt19937 rng(11);
    const QByteArray pieces[] = {"a", "|", "||", "\r", "\n", "\r\n", "\n\r", "\xE4\xB8\xAD", QByteArray(1, '\0'), "0123456789abcdef"};
    for (int round = 0; round < 600; ++round) {
        QByteArray s;
        // Now and then long enough for many blocks of sixteen and more than 255 of them.
        const int parts = round % 50 == 0 ? 3000 : int(rng() % 60);
        for (int i = 0; i < parts; ++i) s += pieces[rng() % std::size(pieces)];
        ASSERT_EQ(countLines(s), plainLineCount(s)) << s.toHex().constData();

        // The start may fall anywhere, even inside a character or on a line ending; in the latter
        // case the line is empty and still yields one empty value.
        const qsizetype from = s.isEmpty() ? 0 : qsizetype(rng() % quint32(s.size()));
        qsizetype end = from;
        while (end < s.size() && s[end] != '\r' && s[end] != '\n') ++end;
        // The line from there, cut at its bars, as views of its bytes; appended to, not replaced.
        std::vector<QByteArrayView> values{"x"};
        // splitLine returns the index of the line's ending, or the size of the text if there is
        // none, and leaves the ending unconsumed.
        ASSERT_EQ(splitLine(s, from, values), end) << s.toHex().constData() << " from " << from;
        const QList<QByteArray> cut = s.sliced(from, end - from).split('|');
        // One more than the cut because of the "x" already in the vector: for "a|b" it holds three
        // entries.
        ASSERT_EQ(values.size(), size_t(cut.size()) + 1) << s.toHex().constData() << " from " << from;
        for (qsizetype i = 0; i < cut.size(); ++i) ASSERT_EQ(values[size_t(i) + 1], cut[i]);
        if (!s.isEmpty()) {
            // The last view must end exactly at the line's end inside s, even when it is empty,
            // which shows that it points into the text and is not a null view.
            EXPECT_EQ(values.back().data() + values.back().size(), s.constData() + end);
        }
    }
}

} // namespace
