// Field values: the reads, the writes and the type check of one field.
#include "record/Field.h"
#include "record/RecordType.h"

#include <gtest/gtest.h>

using namespace quillon;

namespace {

// One row of the read table: a field's type and width, the raw value put in, and what each of the
// four reads must make of it.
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
    // The reads differ in padding. For NUMBER, width 5, "12", asString adds trailing blanks ("12
    // "), text adds leading zeros ("00012") and beautifyStr gives "12".
    EXPECT_EQ(f.asString(), QString::fromUtf8(c.asString));
    EXPECT_EQ(f.text(), QString::fromUtf8(c.text));
    EXPECT_EQ(f.beautifyStr(), QString::fromUtf8(c.beautify));
    EXPECT_EQ(f.asNumber(), c.number);
}

// Leading zeros go to positive integers: "0", "-3" and "12A" keep their text as it is. asNumber
// reads the leading digits, so "12A" gives 12 and "A" gives 0, while "$1F" is hexadecimal: 1 * 16
// + 15 = 31. A run of nines too long for qint64 gives a shorter run of nines instead of wrapping
// round.
INSTANTIATE_TEST_SUITE_P(
    Table, FieldValue,
    ::testing::Values(FieldCase{"STRING", 5, "AB", "AB   ", "AB   ", "AB", 0},
                      FieldCase{"NUMBER", 5, "12", "12   ", "00012", "12", 12},
                      FieldCase{"NUMBER", 5, "12   ", "12   ", "12   ", "12", 12}, // trailing blanks: no integer
                      FieldCase{"NUMBER", 5, "0", "0    ", "0", "0", 0}, FieldCase{"NUMBER", 5, "-3", "-3   ", "-3", "-3", -3},
                      FieldCase{"NUMBER", 5, "12A", "12A  ", "12A", "12A", 12}, FieldCase{"NUMBER", 3, "A", "A  ", "A", "A", 0},
                      FieldCase{"NUMBER", 3, "", "   ", "", "", 0}, FieldCase{"NUMBER", 3, "$1F", "$1F", "$1F", "$1F", 31},
                      FieldCase{"STRING", 3, "ABCDE", "ABCDE", "ABCDE", "ABCDE", 0}, // never cut
                      FieldCase{"STRING", 4, "中文", "中文  ", "中文  ", "中文", 0}, // widths count characters
                      FieldCase{"STRING", 4, "a\t\x01", "a\t\x01 ", "a\t\x01 ", "a", 0},
                      FieldCase{"STRING", 4, "\xE3\x80\x80x\xE3\x80\x80", "\xE3\x80\x80x\xE3\x80\x80 ",
                                "\xE3\x80\x80x\xE3\x80\x80 ", "\xE3\x80\x80x\xE3\x80\x80", 0}, // U+3000 is kept
                      FieldCase{"NUMBER", 4, "99999999999999999999", "99999999999999999999", "99999999999999999999",
                                "99999999999999999999", 999999999999999999}));

TEST(FieldWrite, WritesSetTheValue)
{
    Field f({QStringLiteral("F"), QStringLiteral("STRING"), 4, QStringLiteral("f")}, nullptr);
    f.setAsString(QStringLiteral("統編"));
    // Two characters of three bytes each. The raw value carries no padding, although the field is
    // four wide.
    EXPECT_EQ(f.asBytes(), QByteArray("\xE7\xB5\xB1\xE7\xB7\xA8"));
    // The fill counts characters, not bytes: width 4 gives four full-width stars, which take 12
    // bytes in UTF-8.
    f.fillFieldWithChar(u'＊');
    EXPECT_EQ(f.asString(), QStringLiteral("＊＊＊＊"));
    f.setAsFloat(12.5f);
    EXPECT_FLOAT_EQ(f.asFloat(), 12.5f);
    f.setAsNumber(-42);
    EXPECT_EQ(f.asNumber(), -42);
    // A reset empties the raw value; the four blanks below come from the padding in asString.
    f.resetField();
    EXPECT_TRUE(f.value().isEmpty());
    EXPECT_EQ(f.asString(), QStringLiteral("    "));
    // Text that does not start with a number reads as 0 and raises no error.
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

// A NUMBER fits when it is blank or has digits alone between outer blanks, so a sign or a decimal
// point fails. A DATE of 6, 7 or 8 characters is split into year, month and day, with 1911 added
// to the year: 1140229 is 114 + 1911 = 2025, and 01130101 falls in 2024.
INSTANTIATE_TEST_SUITE_P(
    Table, MatchType,
    ::testing::Values(MatchCase{"STRING", "anything", true}, MatchCase{"NUMBER", "  ", true}, MatchCase{"NUMBER", " 0123 ", true},
                      MatchCase{"NUMBER", "12.5", false}, MatchCase{"NUMBER", "-1", false},
                      MatchCase{"DATE", "1140229", false},                                      // 2025 has no 29 February
                      MatchCase{"DATE", "1130229", true},                                       // 2024 has
                      MatchCase{"DATE", "991231", true},                                        // two-digit year
                      MatchCase{"DATE", "991232", false}, MatchCase{"DATE", "01131301", false}, // four-digit year, month 13
                      MatchCase{"DATE", "01130101", true}, MatchCase{"DATE", "123", true},      // other lengths fit
                      MatchCase{"DATE", "11301A1", false}, MatchCase{"OTHER", "x", true}));

} // namespace

namespace {

// Qt's UTF-8 decoder drops a leading U+FEFF; a field's value keeps every character.
TEST(FieldBom, ALeadingByteOrderMarkIsPartOfTheValue)
{
    const QString bom(QChar(0xFEFF));
    Field lone({QStringLiteral("F"), QStringLiteral("STRING"), 10, QStringLiteral("f")}, nullptr);
    // The literal is split because a hex escape takes in every hex digit that follows: joined up,
    // "\xBF" would swallow the digits after it.
    lone.setAsBytes("\xEF\xBB\xBF"
                    "12345675");
    // The mark counts as one character: 1 + 8 = 9 of the width 10, which leaves one blank of
    // padding.
    EXPECT_EQ(lone.asString(), bom + QStringLiteral("12345675 "));
    EXPECT_EQ(lone.beautifyStr(), bom + QStringLiteral("12345675"));
}

} // namespace
