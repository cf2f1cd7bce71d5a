// The scanners that work on lanes, words and slices, held against a byte-by-byte reading on
// inputs shaped to reach their limits: lengths around every word, block and 255-round batch,
// runs of the shortest lines, multi-byte characters at every offset of a cut.
#include "platform/Bytes.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace quillon;

namespace {

// The byte-by-byte readings.

qsizetype plainCountLines(QByteArrayView s)
{
    qsizetype lines = 0;
    for (qsizetype i = 0; i < s.size(); ++i) lines += s[i] == '\n' || (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n'));
    if (!s.isEmpty() && s.back() != '\n' && s.back() != '\r') ++lines;
    return lines;
}

std::vector<qsizetype> plainBars(QByteArrayView s, qsizetype max)
{
    std::vector<qsizetype> bars;
    for (qsizetype i = 0; i < s.size() && qsizetype(bars.size()) < max; ++i)
        if (s[i] == '|') bars.push_back(i);
    return bars;
}

bool plainIsAscii(QByteArrayView s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

NonAsciiSpan plainNonAscii(QByteArrayView s)
{
    NonAsciiSpan span{s.size(), -1};
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (static_cast<unsigned char>(s[i]) < 0x80) continue;
        if (span.last < 0) span.first = i;
        span.last = i;
    }
    return span;
}

qsizetype plainUtf16Units(QByteArrayView s)
{
    qsizetype units = 0;
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c & 0xC0) != 0x80) units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

// Whole characters one at a time, a stray continuation byte counting as one.
qsizetype plainAdvanceUnits(QByteArrayView s, qsizetype from, qsizetype units)
{
    qsizetype pos = from;
    while (units > 0 && pos < s.size()) {
        const auto c = static_cast<unsigned char>(s[pos]);
        const qsizetype len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        const qsizetype width = c >= 0xF0 ? 2 : 1;
        if (width > units) break;
        pos += len;
        units -= width;
    }
    return std::min(pos, s.size());
}

// Inputs of many short lines, the 255-round batches of a lane counter reached and passed.

TEST(ScannerLimits, CountLinesOverRunsOfShortLines)
{
    const QByteArray lines[] = {
        "\n",  "\r\n", "\r", "x\n", "1234567\n", "123456\r\n", "123456789012345\n", "12345678901234\r\n", "1234567890123456",
        "\n\r"};
    for (const QByteArray& line : lines) {
        for (int n = 4000; n <= 10000; n += n < 4200 ? 1 : 97) {
            const QByteArray s = line.repeated(n);
            ASSERT_EQ(countLines(s), plainCountLines(s)) << n << " x " << line.toHex().constData();
        }
    }
}

// Lengths around each batch of 255 blocks of sixteen, at every alignment and with the last
// break on either side of the end of the fast part.
TEST(ScannerLimits, CountLinesAroundEveryBatch)
{
    const QByteArray all = QByteArray("\n").repeated(5 * 255 * 16 + 64);
    const QByteArray mixed = QByteArray("\r\n\n\r").repeated(5 * 255 * 4 + 16);
    for (const QByteArray* text : {&all, &mixed}) {
        for (qsizetype batch = 1; batch <= 4; ++batch) {
            for (qsizetype d = -18; d <= 18; ++d) {
                for (qsizetype offset : {0, 1, 7, 15}) {
                    const QByteArrayView s = QByteArrayView(*text).sliced(offset, batch * 255 * 16 + d);
                    ASSERT_EQ(countLines(s), plainCountLines(s)) << batch << " batches " << d << " offset " << offset;
                }
            }
        }
    }
}

TEST(ScannerLimits, CountLinesAgreesOnRandomBreaks)
{
    std::mt19937 rng(30);
    const char alphabet[] = {'\n', '\r', 'a', '|', '\n', '\n'};
    for (int round = 0; round < 200; ++round) {
        QByteArray s(qsizetype(rng() % 20000), Qt::Uninitialized);
        for (char& c : s) c = alphabet[rng() % sizeof alphabet];
        ASSERT_EQ(countLines(s), plainCountLines(s)) << "round " << round;
    }
}

// Bars found a word at a time: runs of bars longer than any word, every maximum, every end.
TEST(ScannerLimits, BarFindersAtTheirLimits)
{
    std::mt19937 rng(31);
    for (int round = 0; round < 3000; ++round) {
        const qsizetype n = qsizetype(rng() % 80);
        QByteArray s(n, 'a');
        const int density = int(rng() % 4);
        for (char& c : s) {
            const unsigned r = rng() % 8;
            if (r < unsigned(density) * 2) c = '|';
            else if (r == 7) c = "\xE4\xB8\xAD|\xC3"[rng() % 5];
        }
        const qsizetype max = qsizetype(rng() % 90);
        const std::vector<qsizetype> want = plainBars(s, max);

        std::vector<qsizetype> found(size_t(max) + 1);
        found.resize(size_t(findBars(s, found.data(), max)));
        ASSERT_EQ(found, want) << s.toHex().constData() << " max " << max;

        std::vector<qint32> widths(size_t(max) + 1);
        for (qint32& w : widths) w = qint32(rng() % 8);
        std::vector<qsizetype> scanned(size_t(max) + 1);
        bool longer = false;
        scanned.resize(size_t(scanValues(s, scanned.data(), widths.data(), max, longer)));
        ASSERT_EQ(scanned, want) << s.toHex().constData() << " max " << max;
        bool plainLonger = false;
        qsizetype from = 0;
        for (size_t v = 0; v <= want.size() && qsizetype(v) <= max; ++v) {
            if (v == want.size() && qsizetype(v) == max) break;
            const qsizetype to = v < want.size() ? want[v] : n;
            plainLonger |= to - from > widths[v];
            from = to + 1;
        }
        ASSERT_EQ(longer, plainLonger) << s.toHex().constData() << " max " << max;
    }
}

// A line cut at its bars from any start, in lines around every block of sixteen.
TEST(ScannerLimits, SplitLineAtEveryLength)
{
    for (qsizetype n = 0; n <= 70; ++n) {
        for (const char* fill : {"a", "|", "a|", "\xE4\xB8\xAD|"}) {
            QByteArray line = QByteArray(fill).repeated(int(n)).left(n);
            for (const char* end : {"", "\r\n", "\n", "\r"}) {
                // Another line after it only where a break ends it.
                const QByteArray s = "pre\n" + line + end + (*end ? "next|line" : "");
                std::vector<QByteArrayView> values;
                ASSERT_EQ(splitLine(s, 4, values), 4 + line.size());
                const QList<QByteArray> want = line.split('|');
                ASSERT_EQ(values.size(), size_t(want.size())) << line.constData();
                for (qsizetype i = 0; i < want.size(); ++i) ASSERT_EQ(values[size_t(i)], want[i]) << line.constData();
            }
        }
    }
}

// One byte outside ASCII at every place of texts around every word and block.
TEST(ScannerLimits, AsciiTestsAtEveryOffset)
{
    for (qsizetype n = 0; n <= 72; ++n) {
        const QByteArray ascii(n, 'a');
        ASSERT_TRUE(isAscii(ascii));
        ASSERT_EQ(findNonAscii(ascii).last, -1);
        for (qsizetype at = 0; at < n; ++at) {
            for (qsizetype second : {at, n - 1}) {
                QByteArray s = ascii;
                s[at] = '\x80';
                s[second] = '\xFF';
                ASSERT_EQ(isAscii(s), plainIsAscii(s));
                const NonAsciiSpan span = findNonAscii(s), want = plainNonAscii(s);
                ASSERT_EQ(span.first, want.first) << n << " at " << at << ", " << second;
                ASSERT_EQ(span.last, want.last) << n << " at " << at << ", " << second;
            }
        }
    }
}

const QByteArray kSequences[] = {"\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD"};

// Characters of every length at every offset of a word, counted and stepped over in units.
TEST(ScannerLimits, UnitCountsAtEveryOffset)
{
    std::mt19937 rng(32);
    for (qsizetype lead = 0; lead <= 40; ++lead) {
        for (const QByteArray& a : kSequences) {
            for (const QByteArray& b : kSequences) {
                const QByteArray s =
                    QByteArray(lead, ' ') + a + QByteArray(qsizetype(rng() % 12), 'x') + b + QByteArray(lead % 9, ' ');
                ASSERT_EQ(utf16Units(s), plainUtf16Units(s)) << s.toHex().constData();
                ASSERT_EQ(utf16Units(s), QString::fromUtf8(s).size()) << s.toHex().constData();
                for (qsizetype units = 0; units <= lead + 12; ++units) {
                    const qsizetype from = qsizetype(rng() % 4);
                    ASSERT_EQ(advanceUnits(s, from, units), plainAdvanceUnits(s, from, units))
                        << s.toHex().constData() << " from " << from << " units " << units;
                }
            }
        }
    }
    // Stray continuation bytes and cut sequences count as the plain reading counts them.
    for (int round = 0; round < 2000; ++round) {
        QByteArray s(qsizetype(rng() % 50), Qt::Uninitialized);
        for (char& c : s) c = "a \x80\xBF\xC3\xE4\xF0\xFF"[rng() % 8];
        ASSERT_EQ(utf16Units(s), plainUtf16Units(s)) << s.toHex().constData();
        const qsizetype units = qsizetype(rng() % 60);
        ASSERT_EQ(advanceUnits(s, 0, units), plainAdvanceUnits(s, 0, units)) << s.toHex().constData() << " " << units;
    }
}

// Valid and broken sequences at every offset of the sixteen- and eight-byte steps.
TEST(ScannerLimits, Utf8CheckAtEveryOffset)
{
    const QByteArray broken[] = {"\xE4\xB8",         "\xC3", "\x80", "\xF0\x9F\x98", "\xED\xA0\x80", "\xE0\x80\x80", "\xC0\xAF",
                                 "\xF4\x90\x80\x80", "\xFF"};
    for (qsizetype lead = 0; lead <= 40; ++lead) {
        for (qsizetype tail : {0, 1, 5, 17}) {
            for (const QByteArray& seq : kSequences) {
                const QByteArray s = QByteArray(lead, 'a') + seq + QByteArray(tail, 'b');
                ASSERT_TRUE(isValidUtf8(s)) << s.toHex().constData();
            }
            for (const QByteArray& seq : broken) {
                const QByteArray s = QByteArray(lead, 'a') + seq + QByteArray(tail, 'b');
                ASSERT_EQ(isValidUtf8(s), QByteArrayView(s).isValidUtf8()) << s.toHex().constData();
                ASSERT_FALSE(isValidUtf8(s)) << s.toHex().constData();
            }
        }
    }
}

// The slices checked on the cores: every cut of a text just over two slices falls inside a
// character at each of its inner offsets. A valid text stays valid, a sequence broken at the
// cut is found.
TEST(ScannerLimits, Utf8SlicesOnTheCoresKeepCharactersWhole)
{
    constexpr qsizetype kSlice = qsizetype(4) << 20;
    const QByteArray base(2 * kSlice + 1000, 'a');
    ASSERT_TRUE(isValidUtf8OnCores(base));
    for (const QByteArray& seq : {QByteArray("\xE4\xB8\xAD"), QByteArray("\xF0\x9F\x98\x80")}) {
        for (qsizetype inside = 1; inside < seq.size(); ++inside) {
            for (qsizetype cut : {kSlice, 2 * kSlice}) {
                QByteArray s = base;
                // A character across each cut, this one across this cut.
                if (cut == kSlice) s.replace(2 * kSlice - 2, 4, "\xF0\x9F\x98\x80");
                else s.replace(kSlice - 1, 3, "\xE4\xB8\xAD");
                s.replace(cut - inside, seq.size(), seq);
                ASSERT_TRUE(isValidUtf8OnCores(s)) << seq.toHex().constData() << " " << inside << " inside cut " << cut;

                QByteArray cutShort = s;
                cutShort[cut] = 'a'; // a continuation byte of the straddling character missing
                ASSERT_FALSE(isValidUtf8OnCores(cutShort)) << seq.toHex().constData() << " " << inside;
                QByteArray noLead = s;
                noLead[cut - inside] = 'a'; // stray continuation bytes at the cut
                ASSERT_FALSE(isValidUtf8OnCores(noLead)) << seq.toHex().constData() << " " << inside;
            }
        }
    }
    // A text of continuation bytes from the first cut on.
    QByteArray stray = base;
    stray.replace(kSlice, 8, QByteArray(8, '\x80'));
    EXPECT_FALSE(isValidUtf8OnCores(stray));
}

// Cuts into pieces of whole lines fall right after a line's end, for every size and break.
TEST(ScannerLimits, LineCutsFallAfterLineEnds)
{
    std::mt19937 rng(33);
    for (int round = 0; round < 400; ++round) {
        QByteArray s(qsizetype(rng() % 300), Qt::Uninitialized);
        for (char& c : s) c = "ab\r\n\n"[rng() % 5];
        const qsizetype size = 1 + qsizetype(rng() % 40);
        for (bool cr : {false, true}) {
            const std::vector<qsizetype> cuts = lineCuts(s, size, cr);
            ASSERT_EQ(cuts.front(), 0);
            ASSERT_EQ(cuts.back(), s.size());
            for (size_t i = 1; i + 1 < cuts.size(); ++i) {
                const qsizetype at = cuts[i];
                ASSERT_GT(at, cuts[i - 1]);
                // Right after a LF, or a CR that no LF follows.
                const bool afterBreak = s[at - 1] == '\n' || (cr && s[at - 1] == '\r' && s[at] != '\n');
                ASSERT_TRUE(afterBreak) << s.toHex().constData() << " cut " << at;
            }
        }
    }
}

} // namespace
