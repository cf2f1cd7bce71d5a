/*
 * Follows a message from a CSV file to a box: the parser turns text into rows, the table keeps
 * them by trimmed id without regard to case, a lookup fills in the placeholders, and
 * ShowTableMessage takes text and caption from the table. A manager that lacks an id can pass the
 * lookup on to another. Because of how quotes and line breaks are read and written, a saved table
 * does not always load back unchanged.
 */
#include "startup/MarlowMessages.h"
#include "startup/MessageCsv.h"
#include "startup/MessageFormat.h"
#include "startup/StandardBoxes.h"

#include "StartupTestSupport.h"
#include "support/FakeSeams.h"
#include "support/TestFiles.h"

#include "platform/AnsiCodec.h"
#include "platform/Error.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillon {
namespace {

QString load(TMessagesManager& m, const QByteArray& csv)
{
    // The folder is static so that the returned path stays usable after the call. The file name is
    // fixed, so a later load overwrites the earlier table.
    static QTemporaryDir dir;
    const QString path = dir.filePath("table.csv");
    test::WriteBytes(path, csv);
    m.LoadFromCSVFile(path);
    return path;
}

// A lone \r ends a row, so two together leave an empty row between them, while blank input gives
// no row at all. An unclosed quoted field ends with the input, and text after a closing quote
// joins the field.
TEST(MessageCsv, Dialect)
{
    const struct {
        const char* text;
        QList<QStringList> rows;
    } cases[] = {
        {"\"A\",\"b\"\r\n", {{"A", "b"}}},
        {"a,b\nc", {{"a", "b"}, {"c"}}},
        {"a\r\rb", {{"a"}, {""}, {"b"}}},
        {"'x'", {{"\"x\""}}},                          // single quotes read as double quotes
        {"\"it's\"", {{"it\"s"}}},                      // also inside quotes
        {"\"a\"\"b\",c", {{"a\"b", "c"}}},              // doubled quote inside quotes
        {"\"a,b\r\nc\",d", {{"a,b\r\nc", "d"}}},        // commas and line breaks inside quotes
        {"ab\"c", {{"abc"}}},                           // a quote inside a plain field is dropped
        {"x\n\"y,z\"", {{"x"}, {"y", "z"}}},            // no quoted field right after a lone LF
        {"\"a\"tail,b", {{"atail", "b"}}},
        {"", {}},
        {"  ", {}},
        {",", {{"", ""}}},
        {"\"open", {{"open"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseMessageCsv(QString::fromUtf8(c.text)), c.rows) << c.text;
}

// Saving writes one row per line of a text, all with the same id, and loading lets the last row of
// an id win. So a and b become two rows for TAXE0101, and b alone comes back.
TEST(MessageTable, BackslashNIsALineBreakAndSavingKeepsOnlyTheLastLine)
{
    TMessagesManager m;
    const QString path = load(m, "\"TAXE0101\",\"a\\nb\"\r\n\"TAXE0102\",\"c\\Nd\"\r\n");
    EXPECT_EQ(m.GetMsg("TAXE0101"), "a\r\nb");
    EXPECT_EQ(m.GetMsg("taxe0102"), "c\r\nd");
    m.SaveToCSVFile(path);
    EXPECT_EQ(test::ReadBytes(path), "\"TAXE0101\",\"a\"\r\n\"TAXE0101\",\"b\"\r\n\"TAXE0102\",\"c\"\r\n\"TAXE0102\",\"d\"\r\n");
    TMessagesManager again;
    again.LoadFromCSVFile(path);
    EXPECT_EQ(again.GetMsg("TAXE0101"), "b");
    EXPECT_EQ(again.MsgItems().Count(), 2);
}

// Ids are stored trimmed and in capitals, which makes the first and third rows the same entry. The
// row with a single field has no text and adds nothing.
TEST(MessageTable, SecondRowOfAnIdWinsAndShortRowsAreSkipped)
{
    TMessagesManager m;
    load(m, "\" taxa \",\"first\"\r\nlonely\r\n\"TAXA\",\"second\",\"ignored\"\r\n\r\n");
    EXPECT_EQ(m.MsgItems().Count(), 1);
    EXPECT_EQ(m.MsgItems().GetItems(0).MsgID(), "TAXA");
    EXPECT_EQ(m.GetMsg("TaxA"), "second");
}

TEST(MessageTable, SingleQuoteReadsBackAsDoubleQuote)
{
    TMessagesManager m;
    load(m, "\"Q\",\"it's\"\r\n");
    EXPECT_EQ(m.GetMsg("Q"), "it\"s");
}

TEST(MessageTable, ChineseTextsSurviveASaveAndLoad)
{
    QTemporaryDir dir;
    TMessagesManager m;
    m.SetMsgText("TAXE0101", QStringLiteral("無法建立資料夾：%s"));
    m.SetMsgText("TAXVERSION", "115.00");
    const QString path = dir.filePath("c01.csv");
    m.SaveToCSVFile(path);
    EXPECT_FALSE(test::ReadBytes(path).startsWith("\xEF\xBB\xBF"));
    TMessagesManager back;
    back.LoadFromCSVFile(path);
    EXPECT_EQ(back.GetMsg("TAXE0101", {"/x/"}), QStringLiteral("無法建立資料夾：/x/"));

    m.SaveToCSVFile(path, TextEncoding::Utf8, true);
    EXPECT_TRUE(test::ReadBytes(path).startsWith("\xEF\xBB\xBF"));
    // Clearing first makes sure that the entry checked below comes from this load. An unskipped
    // mark would stick to the first id.
    back.Clear();
    back.LoadFromCSVFile(path);
    EXPECT_EQ(back.MsgItems().GetItems(0).MsgID(), "TAXE0101"); // the mark is skipped

    m.SaveToCSVFile(path, TextEncoding::Ansi);
    EXPECT_EQ(test::ReadBytes(path), ToAnsi(QStringLiteral("\"TAXE0101\",\"無法建立資料夾：%s\"\r\n\"TAXVERSION\",\"115.00\"\r\n")));
    back.Clear();
    back.LoadFromCSVFile(path, TextEncoding::Ansi);
    EXPECT_EQ(back.GetMsgText("TAXE0101"), QStringLiteral("無法建立資料夾：%s"));
}

TEST(MessageTable, LookupTrimsAndMissingIdsAreEmptyOrRaise)
{
    TMessagesManager m;
    m.SetMsgText("A", " \t text \r\n");
    EXPECT_EQ(m.GetMsg("  a "), "text");
    EXPECT_EQ(m.GetMsg("B"), "");
    EXPECT_FALSE(m.GetMsgStrings("B").has_value());
    // GetMsgStrings splits the stored text into lines but keeps the blanks that GetMsg trims off.
    EXPECT_EQ(*m.GetMsgStrings("A"), QStringList{" \t text "});
    m.RaiseExceptionIfNotFound = true;
    try {
        m.GetMsg(" B ");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "訊息MsgID=\"B\"不存在.");
    }
}

TEST(MessageTable, DuplicateIdsAreRefused)
{
    TMessageItems items;
    items.AddItem("abc", "1");
    try {
        items.AddItem(" ABC", "2");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "MsgID=\"ABC\"已經存在.");
    }
    items.AddItem("def", "3");
    // Item 1 would take the id of item 0. The refused rename must leave the list usable for the
    // next one.
    EXPECT_THROW(items.SetMsgID(1, "Abc"), Error);
    items.SetMsgID(1, "ghi");
    EXPECT_EQ(items.GetMsg("GHI"), "3");
}

// The event fires on the manager that has the text, not on the one asked, and its last argument
// already holds the formatted text, from b x, for the handler to alter.
TEST(MessageTable, ForwardingAndItsEvent)
{
    TMessagesManager a, b, c;
    b.SetMsgText("ONLYB", "from b %s");
    int aEvents = 0, bEvents = 0;
    a.OnGetMsg = [&](TMessagesManager&, const QString&, const QString&, const QVariantList&, QString&) { ++aEvents; };
    b.OnGetMsg = [&](TMessagesManager&, const QString& id, const QString& text, const QVariantList& args, QString& out) {
        ++bEvents;
        EXPECT_EQ(id, "onlyb"); // trimmed, as asked
        EXPECT_EQ(text, "from b %s");
        EXPECT_EQ(args.size(), 1);
        out += "!";
    };
    a.SetMsgForward(&b);
    EXPECT_EQ(a.GetMsg(" onlyb", {"x"}), "from b x!");
    EXPECT_EQ(aEvents, 0);
    EXPECT_EQ(bEvents, 1);
    EXPECT_EQ(a.GetMsgText("ONLYB"), ""); // the plain lookup does not forward

    b.SetMsgForward(&c);
    try {
        // a forwards to b and b to c, so this link would close a ring in which a missing id could
        // be passed round without end.
        c.SetMsgForward(&a);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "不可指定已經在MsgForward列表內的元件.");
    }
    EXPECT_THROW(a.SetMsgForward(&a), Error);
}

// An index also moves the position: after %0:s the plain %s takes argument 1, hence y x y. A
// placeholder without an argument becomes empty, while an unknown one such as %q stays as written.
TEST(MessageFormat, Placeholders)
{
    const struct {
        const char* format;
        QVariantList args;
        const char* out;
    } cases[] = {
        {"%s and %d", {"a", 7}, "a and 7"},
        {"%1:s %0:s %s", {"x", "y"}, "y x y"},
        {"[%5s][%-5s][%.3d][%x][%X]", {"ab", "cd", 7, 255, 255}, "[   ab][cd   ][007][ff][FF]"},
        {"%%d %s", {}, "%d "},
        {"100% sure %q", {}, "100% sure %q"},
        {"%f", {1.5}, "1.50"},
        {"trailing %", {}, "trailing %"},
        {"%99999999999d", {1}, ""},
    };
    for (const auto& c : cases) {
        const QString out = FormatMessage(QString::fromUtf8(c.format), c.args);
        // This width does not fit in 32 bits. How much padding results is left open, and just the
        // digit is checked.
        if (QByteArray(c.format).startsWith("%9999"))
            EXPECT_EQ(out.trimmed(), "1");
        else
            EXPECT_EQ(out, QString::fromUtf8(c.out)) << c.format;
    }
}

TEST(TableMessages, TextAndCaptionComeFromTheTable)
{
    test::FakeSeams fake;
    TMessagesManager m;
    m.SetMsgText("TAXE01", "Caption");
    m.SetMsgText("TAXE0101", "cannot make %s");
    // TAXE0101 takes its caption from the entry TAXE01, the shorter id it begins with.
    EXPECT_EQ(ShowTableMessage(fake, m, "TAXE0101", {"/a/"}, BoxKind::Error), BoxResult::OK);
    ASSERT_EQ(fake.shownOf("error").size(), 1);
    EXPECT_EQ(fake.shownOf("error")[0].text, "cannot make /a/");
    EXPECT_EQ(fake.shownOf("error")[0].caption, "Caption");

    TMessagesManager empty;
    // Without this, shown[0] below would still be the box from the first half.
    fake.shown.clear();
    fake.yesNoAnswers = {true};
    EXPECT_EQ(ShowTableMessage(fake, empty, "TAXE0199", {}, BoxKind::YesNo), BoxResult::Yes);
    EXPECT_EQ(fake.shown[0].text, "");
    EXPECT_EQ(fake.shown[0].caption, "");
    EXPECT_THROW(RaiseError("x"), Error);
}

} // namespace
} // namespace quillon
