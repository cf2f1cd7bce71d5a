// The fixed-record table and its CSV reader, with the tax-office layout the delivery form uses.
#include "reports/FixedTable.h"
#include "platform/Error.h"
#include "reports/CsvParser.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quillon;
using quillon::test::writeBytes;

namespace {

// The widths 3, 24, 44, 20, 5 and 2 add up to the 98 characters of a record. The third argument is
// the label that the header check compares; the last two fields have none.
void defineTaxOffices(FixedTable& t)
{
    auto& d = t.fieldDefs();
    d.add("R_01", 3, "稽徵所代碼");
    d.add("R_02", 24, "各區稽徵所");
    d.add("R_03", 44, "各區稽徵所");
    d.add("R_04", 20, "各區稽徵所");
    d.add("R_05", 5);
    d.add("NL", 2);
}

class ParsingTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FixedTable table;

    void SetUp() override
    {
        defineTaxOffices(table);
        // Loading throws on a closed table, so it is opened here for every test.
        table.open();
    }
    // Every call overwrites the same t.csv, so only the latest content exists. The check is EXPECT
    // because the fatal form cannot be used in a function that returns a value.
    QString csv(const QByteArray& bytes)
    {
        const QString path = dir.filePath("t.csv");
        EXPECT_TRUE(writeBytes(path, bytes));
        return path;
    }
};

} // namespace

TEST(CsvNewParserTest, SplitsLinesAsTheLoaderExpects)
{
    // The rows fix these rules: blanks around a value are trimmed, an empty value in the middle is
    // kept, one at the end is dropped, and quotes do not protect a separator.
    struct Case {
        const char* line;
        QStringList values;
    } cases[] = {
        {"A10,財政部臺北市國稅局,臺北市中正區,中正分局", {"A10", "財政部臺北市國稅局", "臺北市中正區", "中正分局"}},
        {"A10,,X", {"A10", "", "X"}},
        {"A10,B,", {"A10", "B"}},
        {"A10,B, \t", {"A10", "B"}},
        {"  A10 , B ", {"A10", "B"}},
        {"\"a,b\",c", {"\"a", "b\"", "c"}},
        {"no separator", {"no separator"}},
        {"A10,　全形,", {"A10", "　全形"}}, // U+3000 is not blank to the system's trim
    };
    for (const auto& c : cases) EXPECT_EQ(CsvParser::splitLine(QString::fromUtf8(c.line), QLatin1Char(',')), c.values) << c.line;
}

TEST(CsvNewParserTest, SkipsBlankLinesAndReportsRowsSafely)
{
    CsvParser p;
    // Blank lines take no row number, so "c" is row 1 although three line ends precede it. The
    // "\n\r" after it yields no extra row either.
    p.loadFromText(QString::fromUtf8("a,b\r\n\r\n   \r\nc\n\rd,e,f"));
    ASSERT_EQ(p.rowCount(), 3);
    EXPECT_EQ(*p.getRow(0), QStringList({"a", "b"}));
    EXPECT_EQ(*p.getRow(1), QStringList({"c"}));
    EXPECT_EQ(p.getColCount(2), 3);
    // An index out of range gives null here and -1 from getColCount, so callers must check before
    // they dereference.
    EXPECT_EQ(p.getRow(3), nullptr);
    EXPECT_EQ(p.getRow(-1), nullptr);
    EXPECT_EQ(p.getColCount(7), -1);
}

TEST(CsvNewParserTest, MissingFileGivesNoRowsAndQuotesComeOffOnRequest)
{
    CsvParser p;
    p.loadFromFile("/nonexistent/dir/none.csv");
    EXPECT_EQ(p.rowCount(), 0);

    p.loadFromText(QString::fromUtf8("\"quoted\",x\"y\"z,\"one,a\"\"b\"\"c\""));
    // The text is split before the quotes come off. A value with exactly two quotes shrinks to
    // what lies between them, so x"y"z becomes y; the values with one and with five quotes stay
    // unchanged.
    p.removeAllDoubleQuote();
    EXPECT_EQ(*p.getRow(0), QStringList({"quoted", "y", "\"one", "a\"\"b\"\"c\""}));
}

TEST_F(ParsingTest, LoadFillsFieldsInOrderAndCutsLongValues)
{
    const QString longName = QString(30, QChar(0x570B)); // 30 characters of 國
    table.loadFromNewCSV(csv(QByteArray("\xEF\xBB\xBF"
                                        "A10,財政部臺北市國稅局,臺北市中正區某路1號,中正分局\r\n"
                                        "B20,")
                             + longName.toUtf8()
                             + ",X\r\n"
                               "C30,,Y\r\n"
                               "D40,B,\r\n"));
    ASSERT_EQ(table.recordCount(), 4);
    EXPECT_EQ(table.recNo(), 0);
    // The length does not depend on the values: short and absent ones are filled up to their
    // widths.
    EXPECT_EQ(table.recordText(0).size(), 98);
    EXPECT_EQ(table.getText("R_01"), "A10"); // the byte-order mark is not part of the value
    // Field names are matched without regard to case.
    EXPECT_EQ(table.getText("r_02"), "財政部臺北市國稅局");
    EXPECT_EQ(table.getText("R_04"), "中正分局");
    EXPECT_EQ(table.getText("R_05"), "");
    EXPECT_EQ(table.getText("NL"), "");
    // An unknown name reads as empty text, while field() returns null for it.
    EXPECT_EQ(table.getText("NoSuchField"), "");
    EXPECT_EQ(table.field("NoSuchField"), nullptr);

    table.next();
    // Widths count characters, not UTF-8 bytes: 24 of the 30 are kept, and the value after them
    // still lands in its own field.
    EXPECT_EQ(table.getText("R_02"), longName.left(24));
    EXPECT_EQ(table.getText("R_03"), "X");
    table.next();
    EXPECT_EQ(table.getText("R_02"), "");
    EXPECT_EQ(table.getText("R_03"), "Y");
    table.next();
    EXPECT_EQ(table.getText("R_02"), "B");
    EXPECT_EQ(table.getText("R_03"), "");
    table.next();
    EXPECT_TRUE(table.atEnd());
    // Moving past the end sets atEnd but leaves the record number on the last row.
    EXPECT_EQ(table.recNo(), 3);
}

TEST_F(ParsingTest, BlankRowsAreSkippedAndAMissingFileEmptiesTheTable)
{
    table.loadFromNewCSV(csv("A10,a\r\n\r\n    \r\n,\r\nB20,b\r\n"));
    EXPECT_EQ(table.recordCount(), 2); // ",": a row whose only value is blank

    // A missing file is no error, but it does discard the rows loaded before.
    table.loadFromNewCSV(dir.filePath("missing.csv"));
    EXPECT_EQ(table.recordCount(), 0);
    EXPECT_EQ(table.recNo(), -1);
    EXPECT_EQ(table.getText("R_01"), "");
    EXPECT_FALSE(table.locate({"R_01"}, {"A10"}));
}

TEST_F(ParsingTest, LoadKeepsTheRememberedRecordNumber)
{
    table.loadFromNewCSV(csv("A10,a\nB20,b\nC30,c\n"));
    // The number survives the next load, so record 2 of the new file, F60, becomes current. The
    // one-row file after that has no record 2, and the table goes to 0.
    table.setRecNo(2);
    table.loadFromNewCSV(csv("D40,d\nE50,e\nF60,f\nG70,g\n"));
    EXPECT_EQ(table.recNo(), 2);
    EXPECT_EQ(table.getText("R_01"), "F60");
    table.loadFromNewCSV(csv("H80,h\n"));
    EXPECT_EQ(table.recNo(), 0);
}

TEST_F(ParsingTest, LocateFindsTheFirstOfTheLastRunOfMatches)
{
    table.loadFromNewCSV(csv("A10,a\nX00,x\nA10,b\nB20,c\nB20,d\nC30,e\n"));
    EXPECT_TRUE(table.locate({"R_01"}, {" A10 "}));
    // A10 stands in rows 0 and 2, separated by X00, so the last run is row 2 alone. B20 fills rows
    // 3 and 4, and the first of them is taken. Blanks around the key are ignored.
    EXPECT_EQ(table.recNo(), 2);
    EXPECT_EQ(table.getText("R_02"), "b");

    EXPECT_TRUE(table.locate({"R_01"}, {"B20"}, false));
    EXPECT_EQ(table.recNo(), 3);

    // All fields must match in the same row; the second value leaves only row 0.
    EXPECT_TRUE(table.locate({"R_01", "R_02"}, {"A10", "a"}));
    EXPECT_EQ(table.recNo(), 0);

    // Starts away from the top, so that the next checks show a failed search moving to record 0.
    table.setRecNo(4);
    EXPECT_FALSE(table.locate({"R_01"}, {"Z99"}));
    EXPECT_EQ(table.recNo(), 0);
    // One field with two values does not match anything, even though A10 exists.
    EXPECT_FALSE(table.locate({"R_01"}, {"A10", "B20"}));
    EXPECT_FALSE(table.locate({"NoSuchField"}, {"A10"}));
}

TEST_F(ParsingTest, ReadingRemovesFillCharacters)
{
    FixedTable t;
    t.fieldDefs().add("L", 7).alignment = FixedTableAlignment::Left;
    t.fieldDefs().add("R", 6).alignment = FixedTableAlignment::Right;
    // Index 1 is the field "R", so 42 is stored as 000042.
    t.fieldDefs().items(1).fillChar = QLatin1Char('0');
    t.fieldDefs().add("K", 4).autoFilterFillChar = false;
    t.open();
    t.append();
    t.field("L")->setValue("AB CD");
    t.field("R")->setValue(" 42 ");
    t.field("K")->setValue("a b");
    t.post();
    EXPECT_EQ(t.recordText(0), "AB CD  000042a b ");
    // value() returns the stored characters with their fill. getText() takes the fill character
    // out everywhere, even inside the value: "AB CD" reads as ABCD. "K" has this switched off and
    // keeps its blanks.
    EXPECT_EQ(t.field("L")->value(), "AB CD  ");
    EXPECT_EQ(t.getText("L"), "ABCD");
    EXPECT_EQ(t.getText("R"), "42");
    EXPECT_EQ(t.getText("K"), "a b ");
    // Positions start at zero: the 7 and 6 characters before "K" put it at 13.
    EXPECT_EQ(t.fieldDefs().items(2).startPos(), 13u);
}

TEST_F(ParsingTest, RightAlignedWideValuesKeepTheFieldsAfterThemInPlace)
{
    FixedTable t;
    t.fieldDefs().add("R", 5).alignment = FixedTableAlignment::Right;
    t.fieldDefs().add("N", 2);
    t.open();
    t.append();
    t.field("R")->setValue("中文");
    t.field("N")->setValue("ab");
    t.post();
    // The two characters count as four of the five columns, leaving one blank in front. Two more
    // blanks behind them bring the field to five characters, so "N" still starts where its
    // definition says.
    EXPECT_EQ(t.recordText(0), " 中文  ab"); // wide characters count twice in the fill
    EXPECT_EQ(t.getText("N"), "ab");
}

TEST_F(ParsingTest, HeaderCheckReportsCountAndLabelMismatches)
{
    FixedTable labelled;
    labelled.fieldDefs().add("C", 3, "代碼");
    labelled.fieldDefs().add("N", 4, " 名稱");
    labelled.open();
    // The empty first line is skipped before the header is read, and blanks around labels are
    // ignored in both the file and the definition.
    labelled.loadFromNewCSV(csv("\n 代碼 ,名稱\nA10,a\n"), true);
    ASSERT_EQ(labelled.recordCount(), 1); // the header row is not stored
    EXPECT_EQ(labelled.getText("C"), "A10");

    // Empty values at the end of a line are dropped, so this header has only four values.
    try {
        table.loadFromNewCSV(csv("稽徵所代碼,各區稽徵所,各區稽徵所,各區稽徵所\n"), true);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "檔案" + dir.filePath("t.csv") + "第1列的欄位數量不正確.");
    }
    try {
        // Six values pass the count check, so the labels are compared next. The wrong one is the
        // third value; the message counts from zero and calls it 2.
        table.loadFromNewCSV(csv("稽徵所代碼,各區稽徵所,地址,各區稽徵所,x,y\n"), true);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "第2欄的欄位名稱不符，應該必須為[各區稽徵所].");
    }
}

TEST_F(ParsingTest, ReadOnlyEditingAndClosedTablesRefuseNewRecords)
{
    const QString csvPath = csv("A10,a\nB20,b\nC30,c\n");
    // An appended record that is not yet posted puts the table in an editing state, in which
    // loading is refused.
    table.append();
    try {
        table.loadFromNewCSV(csvPath);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "RecordStream錯誤: State不是在dsBrowse中.");
    }
    // Cancelling drops the pending record, so the later checks do not fail because of the state.
    table.cancel();

    table.readOnly = true;
    // The unary plus turns each lambda into a plain function pointer; without it the two would
    // have different types and could not share a list.
    for (auto act : {+[](FixedTable& t) { t.append(); }, +[](FixedTable& t) { t.post(); }}) {
        try {
            act(table);
            FAIL();
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), "RecordStream錯誤: ReadOnly屬性被設定, 不允許刪除、修改或新增.");
        }
    }
    table.readOnly = false;

    table.close();
    EXPECT_FALSE(table.active());
    EXPECT_THROW(table.loadFromNewCSV(csvPath), Error);
    table.open();
    EXPECT_EQ(table.recordCount(), 0);
}

TEST_F(ParsingTest, ProgressEventCanInterruptLoading)
{
    QList<int> seen;
    table.onOneRecordProcessed = [&](FixedTable&, int index, bool& interrupt) {
        seen.append(index);
        // The event comes before the row is stored: stopping at index 2 keeps rows 0 and 1, drops
        // C30 and never reports D40.
        interrupt = index == 2;
    };
    table.loadFromNewCSV(csv("A10,a\nB20,b\nC30,c\nD40,d\n"));
    EXPECT_EQ(seen, QList<int>({0, 1, 2}));
    EXPECT_EQ(table.recordCount(), 2);
}
