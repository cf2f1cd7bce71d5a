/*
 * Checks the table that maps message ids to texts, from the CSV rows it is loaded from to the
 * boxes that show its messages. A file is parsed into rows, the rows fill a MessageList, and a
 * MessageTable looks texts up by id, fills in their placeholders and may pass the lookup on to
 * another table. Ids are compared trimmed and without regard to case. A line break within a text
 * is saved as a backslash and n, so it does not split the row.
 */
#include "environment/MessageTable.h"
#include "environment/MessageCsv.h"
#include "environment/StandardBoxes.h"
#include "platform/MessageFormat.h"

#include "support/FakeSeams.h"
#include "support/ProgramTree.h"
#include "support/TestFiles.h"

#include "platform/AnsiCodec.h"
#include "platform/Error.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillon {
namespace {

// Writes the CSV bytes to disk and loads them, so tests go through the real file path. The folder
// is static and lasts until the program ends, which keeps the returned path usable for saving.
// Each call overwrites the same table.csv, so a path from an earlier call shows the newest
// content.
QString load(MessageTable& m, const QByteArray& csv)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath("table.csv");
    test::writeBytes(path, csv);
    m.loadFromCSVFile(path);
    return path;
}

TEST(MessageCsv, Dialect)
{
    const struct {
        const char* text;
        // Expected rows are compared whole, so the number of rows and of fields counts too. Two
        // CRs in a row give a middle row with one empty field, a lone comma gives two empty
        // fields, but empty or blank input gives no rows. Text after a closing quote joins the
        // field, and a quote left open runs to the end.
        QList<QStringList> rows;
    } cases[] = {
        {"\"A\",\"b\"\r\n", {{"A", "b"}}},
        {"a,b\nc", {{"a", "b"}, {"c"}}},
        {"a\r\rb", {{"a"}, {""}, {"b"}}},
        {"'x'", {{"'x'"}}},                      // a single quote is an ordinary character
        {"\"it's\"", {{"it's"}}},                // also inside quotes
        {"\"a\"\"b\",c", {{"a\"b", "c"}}},       // doubled quote inside quotes
        {"\"a,b\r\nc\",d", {{"a,b\r\nc", "d"}}}, // commas and line breaks inside quotes
        {"ab\"c", {{"abc"}}},                    // a quote inside a plain field is dropped
        {"x\n\"y,z\"", {{"x"}, {"y", "z"}}},     // no quoted field right after a lone LF
        {"\"a\"tail,b", {{"atail", "b"}}},
        {"", {}},
        {"  ", {}},
        {",", {{"", ""}}},
        {"\"open", {{"open"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(parseMessageCsv(QString::fromUtf8(c.text)), c.rows) << c.text;
}

TEST(MessageTable, BackslashNIsALineBreakAndSavingKeepsEveryLine)
{
    MessageTable m;
    // In the file these are a backslash followed by n or N, not real breaks. Both load as CR LF.
    const QString path = load(m, "\"TAXE0101\",\"a\\nb\"\r\n\"TAXE0102\",\"c\\Nd\"\r\n");
    EXPECT_EQ(m.getMsg("TAXE0101"), "a\r\nb");
    EXPECT_EQ(m.getMsg("taxe0102"), "c\r\nd");
    m.saveToCSVFile(path);
    // Saving uses the lower-case form, so \N in the second line comes back as \n.
    EXPECT_EQ(test::readBytes(path), "\"TAXE0101\",\"a\\nb\"\r\n\"TAXE0102\",\"c\\nd\"\r\n");
    MessageTable again;
    again.loadFromCSVFile(path);
    EXPECT_EQ(again.getMsg("TAXE0101"), "a\r\nb");
    EXPECT_EQ(again.msgItems().count(), 2);
}

// Saving, loading and saving again gives the same bytes and the same lines, whatever the text.
void expectStableRoundTrip(const MessageList& items, const char* what)
{
    // Equal bytes alone would not be enough: something lost in the first save would be missing
    // from both outputs. That is why ids and texts are compared with the original list as well.
    const QByteArray first = items.toCSV();
    MessageList back;
    back.loadFromCSVText(QString::fromUtf8(first));
    EXPECT_EQ(back.toCSV(), first) << what;
    // Stops here on a different count, since the loop below indexes both lists up to
    // items.count().
    ASSERT_EQ(back.count(), items.count()) << what;
    for (int i = 0; i < items.count(); ++i) {
        EXPECT_EQ(back.getItems(i).msgID(), items.getItems(i).msgID()) << what;
        EXPECT_EQ(back.getItems(i).msgText(), items.getItems(i).msgText()) << what << " " << i;
    }
}

TEST(MessageTable, EveryTextReadsBackAsItWasWritten)
{
    const char* texts[] = {
        "two\r\nlines",
        "three\nlone LF\rlone CR",
        "an empty line\r\n\r\nin the middle",
        "ends in an empty line\r\n\r\n",
        "\r\n",
        "say \"hi\"",
        "\"\"",
        "\"",
        "it's, isn't it",
        "'",
        "a, b,, c,",
        "\",\"",
        "  blanks around  ",
        "中文，逗號,「引號」與'撇號'\r\n第二行",
        "",
    };
    MessageList items;
    for (const char* text : texts) {
        // Each text is first tried alone, so a failure points to that text and cannot come from
        // its neighbours.
        MessageList one;
        one.setMsg("TAXE0101", QString::fromUtf8(text));
        expectStableRoundTrip(one, text);
        // The count is read before the line is added, which gives the distinct ids ID0, ID1 and so
        // on. A repeated id would overwrite the earlier text.
        items.setMsg(QStringLiteral("ID%1").arg(items.count()), QString::fromUtf8(text));
    }
    expectStableRoundTrip(items, "all texts in one table");
}

TEST(MessageTable, SecondRowOfAnIdWinsAndShortRowsAreSkipped)
{
    MessageTable m;
    // Four rows leave one entry: " taxa " is trimmed and upper-cased to TAXA, "lonely" has no text
    // and is skipped, the second TAXA replaces the first text and its third field is ignored, and
    // the blank row adds nothing.
    load(m, "\" taxa \",\"first\"\r\nlonely\r\n\"TAXA\",\"second\",\"ignored\"\r\n\r\n");
    EXPECT_EQ(m.msgItems().count(), 1);
    EXPECT_EQ(m.msgItems().getItems(0).msgID(), "TAXA");
    EXPECT_EQ(m.getMsg("TaxA"), "second");
}

TEST(MessageTable, SingleQuoteReadsBackAsItself)
{
    MessageTable m;
    load(m, "\"Q\",\"it's\"\r\n");
    EXPECT_EQ(m.getMsg("Q"), "it's");
}

TEST(MessageTable, ChineseTextsSurviveASaveAndLoad)
{
    QTemporaryDir dir;
    MessageTable m;
    m.setMsgText("TAXE0101", QStringLiteral("無法建立資料夾：%s"));
    m.setMsgText("TAXVERSION", "115.00");
    const QString path = dir.filePath("c01.csv");
    m.saveToCSVFile(path);
    // By default the file is written without a byte-order mark; the third argument below asks for
    // one.
    EXPECT_FALSE(test::readBytes(path).startsWith("\xEF\xBB\xBF"));
    MessageTable back;
    back.loadFromCSVFile(path);
    EXPECT_EQ(back.getMsg("TAXE0101", {"/x/"}), QStringLiteral("無法建立資料夾：/x/"));

    m.saveToCSVFile(path, TextEncoding::Utf8, true);
    EXPECT_TRUE(test::readBytes(path).startsWith("\xEF\xBB\xBF"));
    // Cleared first, so the id checked next can only come from the file. A mark that was not
    // skipped would become part of that first id.
    back.clear();
    back.loadFromCSVFile(path);
    EXPECT_EQ(back.msgItems().getItems(0).msgID(), "TAXE0101"); // the mark is skipped

    m.saveToCSVFile(path, TextEncoding::Ansi);
    EXPECT_EQ(test::readBytes(path),
              toAnsi(QStringLiteral("\"TAXE0101\",\"無法建立資料夾：%s\"\r\n\"TAXVERSION\",\"115.00\"\r\n")));
    back.clear();
    // The encoding has to be named on loading as well; the call without it reads UTF-8.
    back.loadFromCSVFile(path, TextEncoding::Ansi);
    EXPECT_EQ(back.getMsgText("TAXE0101"), QStringLiteral("無法建立資料夾：%s"));
}

TEST(MessageTable, LookupTrimsAndMissingIdsAreEmptyOrRaise)
{
    MessageTable m;
    // The blanks stay in the stored text. getMsg trims its result, while getMsgStrings returns the
    // text untouched.
    m.setMsgText("A", " \t text \r\n");
    EXPECT_EQ(m.getMsg("  a "), "text");
    EXPECT_EQ(m.getMsg("B"), "");
    EXPECT_FALSE(m.getMsgStrings("B").has_value());
    EXPECT_EQ(*m.getMsgStrings("A"), QStringList{" \t text "});
    // With this flag set, a missing id raises an error instead of giving an empty text. The
    // message shows the id trimmed: " B " appears as "B".
    m.throwIfNotFound = true;
    try {
        m.getMsg(" B ");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "訊息MsgID=\"B\"不存在.");
    }
}

TEST(MessageTable, DuplicateIdsAreRefused)
{
    MessageList items;
    items.addItem("abc", "1");
    try {
        items.addItem(" ABC", "2");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "MsgID=\"ABC\"已經存在.");
    }
    // The refused line was not added, so this one gets index 1, which the renames below rely on.
    items.addItem("def", "3");
    EXPECT_THROW(items.setMsgID(1, "Abc"), Error);
    items.setMsgID(1, "ghi");
    EXPECT_EQ(items.getMsg("GHI"), "3");
}

TEST(MessageTable, ForwardingAndItsEvent)
{
    MessageTable a, b, c;
    b.setMsgText("ONLYB", "from b %s");
    int aEvents = 0, bEvents = 0;
    // Counts calls only. It has to stay at 0, because the event fires on the table that holds the
    // text, not on the one that was asked.
    a.onGetMsg = [&](MessageTable&, const QString&, const QString&, const QVariantList&, QString&) { ++aEvents; };
    b.onGetMsg = [&](MessageTable&, const QString& id, const QString& text, const QVariantList& args, QString& out) {
        ++bEvents;
        EXPECT_EQ(id, "onlyb"); // trimmed, as asked
        EXPECT_EQ(text, "from b %s");
        EXPECT_EQ(args.size(), 1);
        // The handler receives the finished text by reference and may change it: "from b x"
        // becomes "from b x!".
        out += "!";
    };
    a.setMsgForward(&b);
    EXPECT_EQ(a.getMsg(" onlyb", {"x"}), "from b x!");
    EXPECT_EQ(aEvents, 0);
    EXPECT_EQ(bEvents, 1);
    EXPECT_EQ(a.getMsgText("ONLYB"), ""); // the plain lookup does not forward

    // The chain is now a to b to c. Linking c back to a would close a ring in which the search for
    // a missing id never ends, so it is refused, as is a table forwarding to itself.
    b.setMsgForward(&c);
    try {
        c.setMsgForward(&a);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "不可指定已經在MsgForward列表內的元件.");
    }
    EXPECT_THROW(a.setMsgForward(&a), Error);
}

TEST(MessageFormat, Placeholders)
{
    const struct {
        const char* format;
        QVariantList args;
        // An explicit index also moves the position for the next plain placeholder: after %0:s, a
        // plain %s takes argument 1, giving "y x y". A missing argument leaves nothing behind, an
        // unknown placeholder stays as written, and %f shows two decimals.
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
        const QString out = formatMessage(QString::fromUtf8(c.format), c.args);
        // This width does not fit a 32-bit integer. The amount of padding is left open, so only
        // the trimmed number is compared and the expected text in the table is not used.
        if (QByteArray(c.format).startsWith("%9999")) EXPECT_EQ(out.trimmed(), "1");
        else EXPECT_EQ(out, QString::fromUtf8(c.out)) << c.format;
    }
}

TEST(TableMessages, TextAndCaptionComeFromTheTable)
{
    test::FakeSeams fake;
    MessageTable m;
    // The caption is looked up under TAXE01, which is the message id TAXE0101 without its last two
    // characters.
    m.setMsgText("TAXE01", "Caption");
    m.setMsgText("TAXE0101", "cannot make %s");
    EXPECT_EQ(showTableMessage(fake, m, "TAXE0101", {"/a/"}, BoxKind::Error), BoxResult::OK);
    ASSERT_EQ(fake.shownOf("error").size(), 1);
    EXPECT_EQ(fake.shownOf("error")[0].text, "cannot make /a/");
    EXPECT_EQ(fake.shownOf("error")[0].caption, "Caption");

    MessageTable empty;
    fake.shown.clear();
    fake.yesNoAnswers = {true};
    EXPECT_EQ(showTableMessage(fake, empty, "TAXE0199", {}, BoxKind::YesNo), BoxResult::Yes);
    // Ids missing from the table do not suppress the box; it is shown with empty text and caption,
    // and the answer is still returned.
    EXPECT_EQ(fake.shown[0].text, "");
    EXPECT_EQ(fake.shown[0].caption, "");
    EXPECT_THROW(raiseError("x"), Error);
}

} // namespace
} // namespace quillon
