// Text, number, date and ID helpers: table-driven cases of their documented behaviour.
#include "formatdef/Helpers.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quillon;

// The tag picks which matches go: 2 strips the front, 3 the end, 6 both ends, and 1 removes every
// occurrence, so 10201 becomes 121 where 6 would find nothing to strip. Tag 5 changes nothing
// here.
TEST(TrimChar, Modes)
{
    struct Case {
        const char16_t* text;
        int tag;
        const char16_t* want;
    };
    const Case cases[] = {
        {u"00120", 2, u"120"},   {u"00120", 3, u"0012"}, {u"00120", 6, u"12"}, {u"00120", 1, u"12"},  {u"00120", 0, u"12"},
        {u"00120", 5, u"00120"}, {u"", 6, u""},          {u"000", 2, u""},     {u"10201", 1, u"121"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trimChar(QString::fromUtf16(c.text), u'0', c.tag), QString::fromUtf16(c.want)) << "tag " << c.tag;
}

TEST(ReplaceTexts, PairsInOrderWithoutRescan)
{
    // The search goes on behind the inserted text, so each X is doubled once and the new XX is not
    // matched again.
    EXPECT_EQ(replaceTexts(u"aXbXc", {{"X", "XX"}}), "aXXbXXc");
    // Pairs run one after the other over the result so far: abc becomes bbc, then every b becomes
    // c.
    EXPECT_EQ(replaceTexts(u"abc", {{"a", "b"}, {"b", "c"}}), "ccc");
    // An empty search text is skipped and matching is case-sensitive, so neither pair touches abc.
    EXPECT_EQ(replaceTexts(u"abc", {{"", "z"}, {"A", "z"}}), "abc");
    EXPECT_EQ(replaceTexts(u"aaa", {{"aa", "b"}}), "ba");
}

TEST(PadText, PadAndCut)
{
    struct Case {
        const char* text;
        const char* pad;
        int len;
        bool rl;
        bool cut;
        const char* want;
    };
    // rl puts the padding on the right. When cutting, the end away from the padding survives, so
    // 12345 cut to 3 is 345, or 123 with rl. The pad text is added whole: 7 with ab grows to ab7,
    // then abab7, which overshoots 4 unless cut trims it to bab7.
    const Case cases[] = {
        {"7", "0", 3, false, false, "007"},       {"7", "0", 3, true, false, "700"},
        {"12345", "0", 3, false, true, "345"},    {"12345", "0", 3, true, true, "123"},
        {"12345", "0", 3, false, false, "12345"}, {"7", "ab", 4, false, false, "abab7"},
        {"7", "ab", 4, false, true, "bab7"},      {"", "0", 0, false, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(padText(QString::fromLatin1(c.text), QString::fromLatin1(c.pad), c.len, c.rl, c.cut),
                  QString::fromLatin1(c.want))
            << c.text << " " << c.pad << " " << c.len;
    // An empty pad text is an error only when padding is due; the 789 below is already long
    // enough.
    EXPECT_THROW(padText(u"7", u"", 3, false, false), std::invalid_argument);
    EXPECT_EQ(padText(u"789", u"", 3, false, false), "789");
}

TEST(PadLeftChar, Cases)
{
    EXPECT_EQ(padLeftChar(u"12", 4, u' '), "  12");
    EXPECT_EQ(padLeftChar(u"12345", 4, u' '), "12345");
    EXPECT_EQ(padLeftChar(u"", 2, u'0'), "00");
}

TEST(FormatROCDate, Cases)
{
    struct Case {
        const char16_t* date;
        const char16_t* pattern;
        const char16_t* want;
    };
    // The date is read by column, three for the year and two each for month and day, so -010203
    // gives -01, 02 and 03. An empty pattern means the long form, which drops a day of 00 and is
    // empty for an all-zero date. YYY pads the year to three digits and YY to two, but 115 is
    // never shortened. 前 is shown only for a date that reads as a negative number; otherwise it is
    // taken out of the pattern.
    const Case cases[] = {
        {u"1150415", u"", u"115年04月15日"},
        {u"0990105", u"", u"99年01月05日"},
        {u"1150400", u"", u"115年04月"},
        {u"0000000", u"", u""},
        {u"1150601", u"YYY/M/D", u"115/6/1"},
        {u"1150601", u"YYY/MM/DD", u"115/06/01"},
        {u"0990105", u"民國YY年M月D日", u"民國99年1月5日"},
        {u"0990105", u"YYY", u"099"},
        {u"1150105", u"YY", u"115"},
        {u"1150105", u"前民國Y年", u"民國115年"},
        {u"-010203", u"民國YY年MM月DD日", u"民國前01年02月03日"},
        {u"-010203", u"YYY/MM/DD", u"001/02/03"},
        {u"-010203", u"民國前Y年", u"民國前1年"},
        // A blank after the digits makes the text no number, so no date before the era.
        {u"-010203 ", u"民國YY年MM月DD日", u"民國01年02月03日"},
        {u"abc", u"YYY", u"abc"},
        {u"11", u"YYY-MM-DD", u"011-00-00"},
        // only a whole decimal number is a date before the era: nothing may follow the digits
        {u"-010203 ", u"民國YY年MM月DD日", u"民國01年02月03日"},
        {u"-010203\t", u"民國YY年MM月DD日", u"民國01年02月03日"},
        {u"-01020x3", u"民國YY年MM月DD日", u"民國01年02月0x日"},
        {u"-0000000", u"民國YY年MM月DD日", u"民國00年00月00日"},
        {u"+0990105", u"民國前YY年", u"民國+09年"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatROCDate(QString::fromUtf16(c.date), QString::fromUtf16(c.pattern)), QString::fromUtf16(c.want))
            << QString::fromUtf16(c.date).toStdString();
}

TEST(TodayROCDate, SevenDigits)
{
    // The ROC year is the Gregorian year less 1911, padded to three digits: 2026 gives 115 and
    // 1920 gives 009.
    EXPECT_EQ(todayROCDate(QDate(2026, 6, 1)), "1150601");
    EXPECT_EQ(todayROCDate(QDate(1920, 12, 31)), "0091231");
    // Without an argument the result depends on the current day, so only its length can be pinned.
    EXPECT_EQ(todayROCDate().size(), 7);
}

TEST(ToFullWidthDigits, DigitsOnly)
{
    EXPECT_EQ(toFullWidthDigits(u"114"), QString::fromUtf16(u"１１４"));
    EXPECT_EQ(toFullWidthDigits(u""), "");
    EXPECT_THROW(toFullWidthDigits(u"1a4"), Error);
    EXPECT_THROW(toFullWidthDigits(u"１"), Error);
}

TEST(DigitTests, Cases)
{
    // Empty text passes because no character breaks the rule; a caller that needs a digit must
    // test for emptiness as well.
    EXPECT_TRUE(isAllDigits(u""));
    EXPECT_TRUE(isAllDigits(u"0123456789"));
    EXPECT_FALSE(isAllDigits(u" 1"));
    EXPECT_TRUE(isAllDigitsTrimmed(u" 12\t"));
    EXPECT_TRUE(isEightDigits(u" 12345678 "));
    EXPECT_FALSE(isEightDigits(u"1234567"));
    EXPECT_FALSE(isEightDigits(u"1234567a"));
    EXPECT_TRUE(isAlphaNumeric(u""));
    EXPECT_TRUE(isAlphaNumeric(u"aZ09"));
    EXPECT_FALSE(isAlphaNumeric(u"a-1"));
    EXPECT_FALSE(isAlphaNumeric(u"Ａ"));
}

TEST(IsBAN, Cases)
{
    struct Case {
        const char* text;
        bool valid;
    };
    // With the digit weights 1 2 1 2 1 2 4 1, 00000074 sums to 2 + 8 + 4 = 14. A 7 in seventh
    // place may count one more, and 15 passes a division by 5, though not by 10.
    const Case cases[] = {
        {"00000000", true}, {"00000074", true}, {"00000001", false}, {"12345678", false}, {" 00000000 ", true},
        {"0000000", false}, {"04595257", true}, {"0000007a", false}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isBAN(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST(NationalID, Cases)
{
    EXPECT_TRUE(isNationalID(u"A123456789"));
    EXPECT_TRUE(isNationalID(u" A123456789 "));
    // The check digit decides: the weighted sum is 130 for the number ending in 9, and 129 for
    // this one, which does not divide by 10.
    EXPECT_FALSE(isNationalID(u"A123456788"));
    EXPECT_FALSE(isNationalID(u"a123456789"));
    // The format test ignores the check digit and accepts a 3 in second place.
    EXPECT_TRUE(isNationalIDFormat(u"A323456789"));
    EXPECT_FALSE(isNationalIDFormat(u"A12345678"));
    EXPECT_FALSE(isNationalIDFormat(u"AB23456789"));
    EXPECT_FALSE(isNationalIDFormat(u"A 23456789"));
}

TEST(ForeignIDFormat, Cases)
{
    struct Case {
        const char* text;
        bool valid;
    };
    // Three shapes pass, in either case and with outer blanks: two letters and eight digits, eight
    // digits and two letters, or one letter and nine digits.
    const Case cases[] = {
        {"AB12345678", true}, {"ab12345678", true},  {"19800101AB", true}, {"1980010AB1", false},
        {"a123456789", true}, {"A1B2345678", false}, {"19800101A", false}, {" AB12345678 ", true},
    };
    for (const Case& c : cases) EXPECT_EQ(isForeignIDFormat(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST(CheckIDByKind, Table)
{
    struct Case {
        const char* text;
        bool emptyAllowed;
        qint64 kind;
        bool wrong;
    };
    // The result is true when the ID is wrong. Kind 0 wants a full national ID, 1 only its format,
    // 2 a foreign ID, 4 a BAN and 7 letters or digits, while 5, 6 and 8 let their texts through.
    // Kind 3 and kinds outside the range are wrong even for an empty text with emptyAllowed set.
    const Case cases[] = {
        {"A123456789", false, 0, false},
        {"A123456788", false, 0, true},
        {"", false, 0, true},
        {"", true, 0, false},
        {"A123456788", false, 1, false},
        {"a123456789", false, 1, true},
        {"19800101AB  ", false, 2, false},
        {"1980010AB1", false, 2, true},
        {"", true, 2, false},
        {"A123456789", false, 3, true},
        {"", true, 3, true},
        {"00000074", false, 4, false},
        {"12345678", false, 4, true},
        {"", false, 4, true},
        {"", false, 5, false},
        {"anything", false, 6, false},
        {"", false, 8, false},
        {"ABC123 ", false, 7, false},
        {"AB-1", false, 7, true},
        {"", true, 7, false},
        {"A123456789", true, -1, true},
        {"A123456789", true, 9, true},
        {"", true, 9, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkIDByKind(QString::fromLatin1(c.text), c.emptyAllowed, c.kind), c.wrong)
            << c.text << " kind " << c.kind << " emptyAllowed " << c.emptyAllowed;
}
