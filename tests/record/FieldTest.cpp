// Field values: the reads, the writes and the type check of one field.
#include "record/EngineText.h"
#include "record/RecordType.h"
#include "record/Field.h"

#include <gtest/gtest.h>

#include <random>

using namespace quillon;

namespace {


struct FieldCase {
    const char* type;
    int width;
    const char* value; // UTF-8
    const char* asString;
    const char* text;
    const char* beautify;
    qint64 number;
};

class FieldValue : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldValue, Reads)
{
    const FieldCase& c = GetParam();
    Field f({QStringLiteral("F"), QString::fromLatin1(c.type), c.width, QStringLiteral("f")}, nullptr);
    f.setAsBytes(QByteArray(c.value));
    EXPECT_EQ(f.asString(), QString::fromUtf8(c.asString));
    EXPECT_EQ(f.text(), QString::fromUtf8(c.text));
    EXPECT_EQ(f.beautifyStr(), QString::fromUtf8(c.beautify));
    EXPECT_EQ(f.asNumber(), c.number);
}

INSTANTIATE_TEST_SUITE_P(Table, FieldValue, ::testing::Values(
    FieldCase{"STRING", 5, "AB", "AB   ", "AB   ", "AB", 0},
    FieldCase{"NUMBER", 5, "12", "12   ", "00012", "12", 12},
    FieldCase{"NUMBER", 5, "12   ", "12   ", "12   ", "12", 12},   // trailing blanks: no integer
    FieldCase{"NUMBER", 5, "0", "0    ", "0", "0", 0},
    FieldCase{"NUMBER", 5, "-3", "-3   ", "-3", "-3", -3},
    FieldCase{"NUMBER", 5, "12A", "12A  ", "12A", "12A", 12},
    FieldCase{"NUMBER", 3, "A", "A  ", "A", "A", 0},
    FieldCase{"NUMBER", 3, "", "   ", "", "", 0},
    FieldCase{"NUMBER", 3, "$1F", "$1F", "$1F", "$1F", 31},
    FieldCase{"STRING", 3, "ABCDE", "ABCDE", "ABCDE", "ABCDE", 0},   // never cut
    FieldCase{"STRING", 4, "中文", "中文  ", "中文  ", "中文", 0},   // widths count characters
    FieldCase{"STRING", 4, "a\t\x01", "a\t\x01 ", "a\t\x01 ", "a", 0},
    FieldCase{"STRING", 4, "\xE3\x80\x80x\xE3\x80\x80", "\xE3\x80\x80x\xE3\x80\x80 ",
              "\xE3\x80\x80x\xE3\x80\x80 ", "\xE3\x80\x80x\xE3\x80\x80", 0}, // U+3000 is kept
    FieldCase{"NUMBER", 4, "99999999999999999999", "99999999999999999999", "99999999999999999999",
              "99999999999999999999", 999999999999999999}));

TEST(FieldWrite, WritesSetTheValue)
{
    Field f({QStringLiteral("F"), QStringLiteral("STRING"), 4, QStringLiteral("f")}, nullptr);
    f.setAsString(QStringLiteral("統編"));
    EXPECT_EQ(f.asBytes(), QByteArray("\xE7\xB5\xB1\xE7\xB7\xA8"));
    f.fillFieldWithChar(u'＊');
    EXPECT_EQ(f.asString(), QStringLiteral("＊＊＊＊"));
    f.setAsFloat(12.5f);
    EXPECT_FLOAT_EQ(f.asFloat(), 12.5f);
    f.setAsNumber(-42);
    EXPECT_EQ(f.asNumber(), -42);
    f.resetField();
    EXPECT_TRUE(f.value().isEmpty());
    EXPECT_EQ(f.asString(), QStringLiteral("    "));
    f.setAsString(QStringLiteral("x1"));
    EXPECT_EQ(f.asFloat(), 0.0f);
}

struct MatchCase {
    const char* type;
    const char* value;
    bool fits;
};

class MatchType : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchType, ValueMatchDataType)
{
    const MatchCase& c = GetParam();
    Field f({QStringLiteral("F"), QString::fromLatin1(c.type), 8, QStringLiteral("f")}, nullptr);
    f.setAsBytes(QByteArray(c.value));
    EXPECT_EQ(f.valueMatchDataType(), c.fits) << c.type << " [" << c.value << "]";
}

INSTANTIATE_TEST_SUITE_P(Table, MatchType, ::testing::Values(
    MatchCase{"STRING", "anything", true},
    MatchCase{"NUMBER", "  ", true},
    MatchCase{"NUMBER", " 0123 ", true},
    MatchCase{"NUMBER", "12.5", false},
    MatchCase{"NUMBER", "-1", false},
    MatchCase{"DATE", "1140229", false},   // 2025 has no 29 February
    MatchCase{"DATE", "1130229", true},    // 2024 has
    MatchCase{"DATE", "991231", true},     // two-digit year
    MatchCase{"DATE", "991232", false},
    MatchCase{"DATE", "01131301", false},  // four-digit year, month 13
    MatchCase{"DATE", "01130101", true},
    MatchCase{"DATE", "123", true},        // other lengths fit
    MatchCase{"DATE", "11301A1", false},
    MatchCase{"OTHER", "x", true}));

TEST(EngineText, IntegerReading)
{
    using engine::readInteger;
    EXPECT_TRUE(readInteger(u"  +7").whole);
    EXPECT_FALSE(readInteger(u"7 ").whole);
    EXPECT_FALSE(readInteger(u"").whole);
    EXPECT_FALSE(readInteger(u"9223372036854775808").whole);
    EXPECT_EQ(readInteger(u"-9223372036854775808").value, std::numeric_limits<qint64>::min());
    EXPECT_EQ(readInteger(u"0x10").value, 16);
}

} // namespace

namespace {

TEST(EngineText, WordWiseScansAgreeWithPlainOnes)
{
    std::mt19937 rng(3);
    const QByteArray pieces[] = {"a", "|", " ", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xC3\xA9"};
    for (int round = 0; round < 300; ++round) {
        QByteArray s;
        const int parts = int(rng() % 40);
        for (int i = 0; i < parts; ++i) s += pieces[rng() % std::size(pieces)];
        EXPECT_EQ(engine::utf16Units(s), QString::fromUtf8(s).size());
        std::vector<qsizetype> bars(64);
        const qsizetype found = engine::findBars(s, bars.data(), 64);
        std::vector<qsizetype> expected;
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (s[i] == '|') expected.push_back(i);
        }
        bars.resize(size_t(found));
        EXPECT_EQ(bars, expected);
        // The one-pass scan of a line's values finds the same bars and spots the values with
        // more bytes than their widths.
        std::vector<qint32> widths(65);
        for (qint32& w : widths) w = qint32(rng() % 6);
        const qsizetype max = qsizetype(rng() % 12);
        std::vector<qsizetype> scanned(64);
        bool longer = false;
        const qsizetype count = engine::scanValues(s, scanned.data(), widths.data(), max, longer);
        scanned.resize(size_t(count));
        EXPECT_EQ(scanned, std::vector<qsizetype>(expected.begin(), expected.begin() + std::min<qsizetype>(max, qsizetype(expected.size()))));
        bool plainLonger = false;
        qsizetype from = 0;
        for (qsizetype v = 0; v < max && v <= count; ++v) {
            const qsizetype to = v < count ? scanned[size_t(v)] : s.size();
            plainLonger |= to - from > widths[size_t(v)];
            from = to + 1;
        }
        EXPECT_EQ(longer, plainLonger) << s.constData();
        const engine::NonAsciiSpan span = engine::findNonAscii(s);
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
        const qsizetype cut = engine::advanceUnits(s, 0, n);
        EXPECT_TRUE(QByteArrayView(s).first(cut).isValidUtf8());
        EXPECT_LE(QString::fromUtf8(s.first(cut)).size(), n);
    }
}

} // namespace

namespace {

TEST(EngineText, Utf8CheckAgreesWithQt)
{
    std::mt19937 rng(5);
    const QByteArray pieces[] = {"a", "\xE4\xB8\xAD", "\xC3\xA9", "\xF0\x9F\x98\x80", "\xEF\xBC\x9A", "\xEF\xBF\xBE",
                                 "\xFF", "\xE4\xB8", "\xED\xA0\x80", "\xED\x9F\xBF", "\xE0\x80\x80", "\xE0\xA0\x80",
                                 "\xC0\xAF", "\xC2", "\x80", "\xF4\x90\x80\x80"};
    for (int round = 0; round < 2000; ++round) {
        QByteArray s;
        const int parts = int(rng() % 6);
        for (int i = 0; i < parts; ++i) s += pieces[rng() % std::size(pieces)];
        EXPECT_EQ(engine::isValidUtf8(s), QByteArrayView(s).isValidUtf8()) << s.toHex().constData();
    }
}

} // namespace
