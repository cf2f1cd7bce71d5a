// The named value checks and their messages.
#include "formatdef/DataTypeCheck.h"
#include "formatdef/DataTypeRule.h"
#include "platform/Bytes.h"
#include "FormatdefTesting.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>

using namespace quillon;

// Each row gives a value, a check's name, its argument and the expected answer.
TEST(CheckDataType, Table)
{
    struct Case {
        const char16_t* value;
        const char* name;
        const char* arg;
        bool pass;
    };
    // In INTRANGE an empty value counts as 0, so it passes 0..3 but fails 1..3, and a minus sign
    // fails even in -9..9. The bounds belong to the range, and an argument without ".." fails. For
    // 10.4 the FLOAT checks allow ten digits before the point and four after: eleven digits fail
    // FLOATALLLENGTH but pass FLOATDECLENGTH, which looks at the decimals only. An argument
    // lacking either part fails even an empty value, while 1.x allows no decimals. Names are
    // case-sensitive, and an unknown one fails.
    const Case cases[] = {
        {u"abc 123", "ASCII", "", true},
        {u"ab１", "ASCII", "", false},
        {u"", "ASCII", "", true},
        {u"0123", "NUMBER", "", true},
        {u"12a", "NUMBER", "", false},
        {u"-1", "NUMBER", "", false},
        {u"", "NUMBER", "", true},
        {u"-12-", "INTEGER", "", true},
        {u"1.0", "INTEGER", "", false},
        {u"中文　", "NONASCII", "", true},
        {u"中a", "NONASCII", "", false},
        {u"", "NONASCII", "", true},
        {u"5", "INTRANGE", "1..10", true},
        {u"10", "INTRANGE", "1..10", true},
        {u"11", "INTRANGE", "1..10", false},
        {u"0", "INTRANGE", "1..10", false},
        {u"", "INTRANGE", "0..3", true},
        {u"", "INTRANGE", "1..3", false},
        {u"-5", "INTRANGE", "-9..9", false},
        {u"5", "INTRANGE", "x..9", true},
        {u"5", "INTRANGE", "5", false},
        {u"99999999999999999999", "INTRANGE", "0..9", true}, // beyond 64 bits reads as 0
        {u"0000000000000000000000005", "INTRANGE", "1..10", true},
        {u"1234567890.1234", "FLOATALLLENGTH", "10.4", true},
        {u"12345678901", "FLOATALLLENGTH", "10.4", false},
        {u"1.23456", "FLOATALLLENGTH", "10.4", false},
        {u".5", "FLOATALLLENGTH", "10.4", false},
        {u".5", "FLOATDECLENGTH", "10.4", true},
        {u".5", "FLOATINTLENGTH", "10.4", false},
        {u"-3.5", "FLOATALLLENGTH", "10.4", true},
        {u"-", "FLOATALLLENGTH", "10.4", false},
        {u"1.2.3", "FLOATALLLENGTH", "10.4", false},
        {u"", "FLOATALLLENGTH", "10.4", true},
        {u" 12.5\t", "FLOATALLLENGTH", "10.4", true},
        {u"1 2", "FLOATALLLENGTH", "10.4", false},
        {u"12345678901", "FLOATDECLENGTH", "10.4", true},
        {u"1.23456", "FLOATINTLENGTH", "10.4", true},
        {u"1.5", "FLOATALLLENGTH", ".4", false},
        {u"1.5", "FLOATALLLENGTH", "10", false},
        {u"", "FLOATALLLENGTH", "10", false},
        {u"1", "FLOATALLLENGTH", "1.x", true},
        {u"1.5", "FLOATALLLENGTH", "1.x", false},
        {u"1", "NOSUCHCHECK", "", false},
        {u"1", "ascii", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkDataType(QString::fromUtf16(c.value), QString::fromLatin1(c.name), QString::fromLatin1(c.arg)), c.pass)
            << QString::fromUtf16(c.value).toStdString() << " " << c.name << " " << c.arg;
}

TEST(DataTypeMessage, Texts)
{
    struct Case {
        const char* name;
        const char16_t* value;
        const char* arg;
        const char16_t* want;
    };
    // The limits in the texts are cut from the argument: 1..10 gives 1 and 10, and 2.1 gives 2 for
    // the integer length or 1 for the decimal length. The value is quoted as it was entered.
    const Case cases[] = {
        {"ASCII", u"ab１", "", u"欄位定義應不得有全形字，【ab１】當中包含全形字元"},
        {"NONASCII", u"中a", "", u"欄位定義應全為中文或全形字，【中a】當中包含半形字元"},
        {"NUMBER", u"1a", "", u"欄位定義應為數字，【1a】當中包含非數字之字元"},
        {"INTRANGE", u"11", "1..10", u"欄位定義應為數字，並介於1到10之間，【11】並未在定義範圍之內"},
        {"FLOATALLLENGTH", u"12345678901.5", "10.4",
         u"欄位定義應為數字，其整數長度應小於或等於10，而小數的長度應小於或等於4，【12345678901.5】並未在定義範圍之內"},
        {"FLOATINTLENGTH", u"123", "2.1", u"欄位定義應為數字，其整數長度應小於或等於2，【123】並未在定義範圍之內"},
        {"FLOATDECLENGTH", u"1.23", "2.1", u"欄位定義應為數字，其小數長度應小於或等於1，【1.23】並未在定義範圍之內"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dataTypeMessage(QString::fromLatin1(c.name), QString::fromUtf16(c.value), QString::fromLatin1(c.arg)),
                  QString::fromUtf16(c.want))
            << c.name;
    // INTEGER is a known check but has no text of its own, so it gives no message, just as an
    // unknown name does.
    EXPECT_FALSE(dataTypeMessage(u"INTEGER", u"1.5", u"").has_value());
    EXPECT_FALSE(dataTypeMessage(u"OTHER", u"1.5", u"").has_value());
}

// A check read once answers on a value's UTF-8 bytes as the named check on its text: wide
// characters, blanks, control characters, a byte-order mark and numbers beyond 64 bits.
TEST(DataTypeRule, Utf8AnswersAsTheText)
{
    const char* names[] = {"ASCII",    "NUMBER",         "INTEGER",        "NONASCII", "INTRANGE",
                           "FLOATALLLENGTH", "FLOATINTLENGTH", "FLOATDECLENGTH", "OTHER"};
    // Malformed arguments are included on purpose, since both ways of checking must also agree on
    // how they read those.
    const char* arguments[] = {"", "1..50", "-9..9", "0..99999999999999999999", "10.4", "2.0", ".4", "10", "1.x", " 3. 2"};
    // Every piece is a complete UTF-8 sequence, so any chain of them is valid text. The zero byte
    // needs the length constructor, because a plain literal would end before it. The run of eleven
    // zeros builds numbers with many leading zeros.
    const QByteArray pieces[] = {"0", "7", "9", "-", ".", " ", "\t", "\x01", "a", "\xE4\xB8\xAD", "\xEF\xBC\x91",
                                 "\xF0\x9F\x98\x80", "\xEF\xBB\xBF", QByteArray(1, '\0'), "00000000000"};
    // The seed is fixed, and the standard defines this generator's sequence, so a failing round
    // comes back on every run.
    std::mt19937 rng(17);
    for (int round = 0; round < 4000; ++round) {
        QByteArray value;
        // Zero to seven pieces; zero gives the empty value, which several checks treat specially.
        const int parts = int(rng() % 8);
        for (int i = 0; i < parts; ++i) value += pieces[rng() % std::size(pieces)];
        const char* name = names[rng() % std::size(names)];
        const char* argument = arguments[rng() % std::size(arguments)];
        const DataTypeRule rule(QString::fromLatin1(name), QString::fromLatin1(argument));
        const QString text = textOfUtf8(value); // a leading mark stays a character
        // The named check serves as the reference for both overloads of the rule. The 9 names and
        // 10 arguments make 90 pairs, so 4000 rounds try each about 44 times on average.
        const bool want = checkDataType(text, QString::fromLatin1(name), QString::fromLatin1(argument));
        ASSERT_EQ(rule.check(QStringView(text)), want) << name << " " << argument << " " << value.toHex().constData();
        // The bytes go in without being decoded first. On failure the value is printed in hex,
        // since it may hold control characters or zero bytes.
        ASSERT_EQ(rule.check(QByteArrayView(value)), want) << name << " " << argument << " " << value.toHex().constData();
    }
}
