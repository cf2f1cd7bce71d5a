// The fixed-record table and its CSV reader, with the tax-office layout the delivery form uses.
#include "platform/Error.h"
#include "reports/CsvNewParser.h"
#include "reports/MemoryParsing.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quillon;
using quillon::test::WriteBytes;

namespace {

// Defines one record of 3 + 24 + 44 + 20 + 5 + 2 = 98 characters. The order matters, because CSV
// values go into the fields by position; changing a width also changes the record size checked in
// the load test.
void DefineTaxOffices(TMemoryParsing& t)
{
    auto& d = t.FieldDefs();
    d.Add("R_01", 3, "稽徵所代碼");
    d.Add("R_02", 24, "各區稽徵所");
    d.Add("R_03", 44, "各區稽徵所");
    d.Add("R_04", 20, "各區稽徵所");
    d.Add("R_05", 5);
    d.Add("NL", 2);
}

class ParsingTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TMemoryParsing table;

    void SetUp() override
    {
        DefineTaxOffices(table);
        // The layout is defined before the table is opened, and each test starts with an open
        // table without records.
        table.Open();
    }
    // Each call writes the same t.csv, so a second call replaces the earlier file. Load one text
    // before making the next.
    QString Csv(const QByteArray& bytes)
    {
        const QString path = dir.filePath("t.csv");
        // An ASSERT would not compile here, because it returns without a value and this function
        // has to return a path.
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }
};

} // namespace

TEST(CsvNewParserTest, SplitsLinesAsTheLoaderExpects)
{
    // Together the cases show the splitting rules: values are trimmed, an empty value in the
    // middle keeps its place, a blank one at the end is dropped, and quotes do not protect a
    // comma.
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
    for (const auto& c : cases)
        EXPECT_EQ(TCSVNewParser::SplitLine(QString::fromUtf8(c.line), QLatin1Char(',')), c.values) << c.line;
}

TEST(CsvNewParserTest, SkipsBlankLinesAndReportsRowsSafely)
{
    TCSVNewParser p;
    // Mixes both orders of line ends. Whether the reversed pair counts as one break or two makes
    // no difference, since an empty line between c and d would be skipped like the others.
    p.loadFromText(QString::fromUtf8("a,b\r\n\r\n   \r\nc\n\rd,e,f"));
    ASSERT_EQ(p.RowCount(), 3);
    EXPECT_EQ(*p.getRow(0), QStringList({"a", "b"}));
    EXPECT_EQ(*p.getRow(1), QStringList({"c"}));
    EXPECT_EQ(p.getColCount(2), 3);
    // An index outside the rows gives a null pointer from getRow and -1 from getColCount, so
    // callers can tell a missing row from an empty one.
    EXPECT_EQ(p.getRow(3), nullptr);
    EXPECT_EQ(p.getRow(-1), nullptr);
    EXPECT_EQ(p.getColCount(7), -1);
}

TEST(CsvNewParserTest, MissingFileGivesNoRowsAndQuotesComeOffOnRequest)
{
    TCSVNewParser p;
    p.loadFromFile("/nonexistent/dir/none.csv");
    EXPECT_EQ(p.RowCount(), 0);

    // Splitting comes first and yields four values. The two with exactly one pair of quotes are
    // reduced to the text between them, so x"y"z becomes y. The piece with a single quote and the
    // piece with five are left as they are.
    p.loadFromText(QString::fromUtf8("\"quoted\",x\"y\"z,\"one,a\"\"b\"\"c\""));
    p.removeAllDoubleQuote();
    EXPECT_EQ(*p.getRow(0), QStringList({"quoted", "y", "\"one", "a\"\"b\"\"c\""}));
}

TEST_F(ParsingTest, LoadFillsFieldsInOrderAndCutsLongValues)
{
    const QString longName = QString(30, QChar(0x570B)); // 30 characters of 國
    // The byte-order mark is a literal of its own because a hex escape takes in all hex digits
    // that follow; joined to the text, \xBF would also swallow the A10.
    table.LoadFromNewCSV(Csv(QByteArray("\xEF\xBB\xBF" "A10,財政部臺北市國稅局,臺北市中正區某路1號,中正分局\r\n"
                                        "B20,") + longName.toUtf8() + ",X\r\n"
                                                                      "C30,,Y\r\n"
                                                                      "D40,B,\r\n"));
    ASSERT_EQ(table.RecordCount(), 4);
    EXPECT_EQ(table.RecNo(), 0);
    // The size counts characters, not UTF-8 bytes, and short values are filled up to the field
    // width.
    EXPECT_EQ(table.RecordText(0).size(), 98);
    EXPECT_EQ(table.GetText("R_01"), "A10"); // the byte-order mark is not part of the value
    // Field names are found regardless of case.
    EXPECT_EQ(table.GetText("r_02"), "財政部臺北市國稅局");
    EXPECT_EQ(table.GetText("R_04"), "中正分局");
    EXPECT_EQ(table.GetText("R_05"), "");
    EXPECT_EQ(table.GetText("NL"), "");
    // An unknown name gives empty text from GetText but a null pointer from FieldByName, so only
    // the second needs a check before use.
    EXPECT_EQ(table.GetText("NoSuchField"), "");
    EXPECT_EQ(table.FieldByName("NoSuchField"), nullptr);

    table.Next();
    // R_02 holds 24 characters, so the last 6 of the 30 are dropped and do not run into R_03,
    // which still reads X.
    EXPECT_EQ(table.GetText("R_02"), longName.left(24));
    EXPECT_EQ(table.GetText("R_03"), "X");
    table.Next();
    EXPECT_EQ(table.GetText("R_02"), "");
    EXPECT_EQ(table.GetText("R_03"), "Y");
    table.Next();
    EXPECT_EQ(table.GetText("R_02"), "B");
    EXPECT_EQ(table.GetText("R_03"), "");
    // Moving on from the last record sets Eof but leaves the record number at 3.
    table.Next();
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.RecNo(), 3);
}

TEST_F(ParsingTest, BlankRowsAreSkippedAndAMissingFileEmptiesTheTable)
{
    table.LoadFromNewCSV(Csv("A10,a\r\n\r\n    \r\n,\r\nB20,b\r\n"));
    EXPECT_EQ(table.RecordCount(), 2); // ",": a row whose only value is blank

    table.LoadFromNewCSV(dir.filePath("missing.csv"));
    EXPECT_EQ(table.RecordCount(), 0);
    // With no records the current number is -1, and reading or locating is still allowed: it gives
    // empty text or false.
    EXPECT_EQ(table.RecNo(), -1);
    EXPECT_EQ(table.GetText("R_01"), "");
    EXPECT_FALSE(table.Locate({"R_01"}, {"A10"}));
}

TEST_F(ParsingTest, LoadKeepsTheRememberedRecordNumber)
{
    table.LoadFromNewCSV(Csv("A10,a\nB20,b\nC30,c\n"));
    table.SetRecNo(2);
    table.LoadFromNewCSV(Csv("D40,d\nE50,e\nF60,f\nG70,g\n"));
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_EQ(table.GetText("R_01"), "F60");
    // The remembered number 2 lies beyond the only record of this file, so the table falls back to
    // the first.
    table.LoadFromNewCSV(Csv("H80,h\n"));
    EXPECT_EQ(table.RecNo(), 0);
}

TEST_F(ParsingTest, LocateFindsTheFirstOfTheLastRunOfMatches)
{
    // By R_01 the rows are A10, X00, A10, B20, B20, C30. A10 forms two separate runs, at 0 and at
    // 2, and the later one is found. B20 forms one run, 3 to 4, and its first row is found.
    table.LoadFromNewCSV(Csv("A10,a\nX00,x\nA10,b\nB20,c\nB20,d\nC30,e\n"));
    EXPECT_TRUE(table.Locate({"R_01"}, {" A10 "}));
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_EQ(table.GetText("R_02"), "b");

    EXPECT_TRUE(table.Locate({"R_01"}, {"B20"}, false));
    EXPECT_EQ(table.RecNo(), 3);

    // With two fields both values must match the same row. That rules out row 2, which has A10 but
    // b.
    EXPECT_TRUE(table.Locate({"R_01", "R_02"}, {"A10", "a"}));
    EXPECT_EQ(table.RecNo(), 0);

    table.SetRecNo(4);
    // A failed search moves the current record from 4 to 0, so callers must not count on their old
    // position after false.
    EXPECT_FALSE(table.Locate({"R_01"}, {"Z99"}));
    EXPECT_EQ(table.RecNo(), 0);
    // A list of values longer than the list of fields gives false, as does an unknown field;
    // neither throws.
    EXPECT_FALSE(table.Locate({"R_01"}, {"A10", "B20"}));
    EXPECT_FALSE(table.Locate({"NoSuchField"}, {"A10"}));
}

TEST_F(ParsingTest, ReadingRemovesFillCharacters)
{
    TMemoryParsing t;
    t.FieldDefs().Add("L", 7).Alignment = paLeft;
    t.FieldDefs().Add("R", 6).Alignment = paRight;
    t.FieldDefs().Items(1).FillChar = QLatin1Char('0');
    t.FieldDefs().Add("K", 4).AutoFilterFillChar = false;
    t.Open();
    t.Append();
    t.FieldByName("L")->SetValue("AB CD");
    // The blanks around the value are trimmed before the zeros are added, so the field holds
    // 000042.
    t.FieldByName("R")->SetValue(" 42 ");
    t.FieldByName("K")->SetValue("a b");
    t.Post();
    EXPECT_EQ(t.RecordText(0), "AB CD  000042a b ");
    // Value gives the stored characters with their fill, while GetText takes the fill character
    // out. For L that is the blank, and the one inside AB CD goes too. K has the filter switched
    // off and keeps its blanks.
    EXPECT_EQ(t.FieldByName("L")->Value(), "AB CD  ");
    EXPECT_EQ(t.GetText("L"), "ABCD");
    EXPECT_EQ(t.GetText("R"), "42");
    EXPECT_EQ(t.GetText("K"), "a b ");
    // Positions count from 0: L takes 7 and R takes 6, so K starts at 13.
    EXPECT_EQ(t.FieldDefs().Items(2).StartPos(), 13u);
}

TEST_F(ParsingTest, RightAlignedWideValuesKeepTheFieldsAfterThemInPlace)
{
    TMemoryParsing t;
    t.FieldDefs().Add("R", 5).Alignment = paRight;
    t.FieldDefs().Add("N", 2);
    t.Open();
    t.Append();
    t.FieldByName("R")->SetValue("中文");
    t.FieldByName("N")->SetValue("ab");
    t.Post();
    // The two characters count as four columns, which leaves 5 - 4 = 1 blank in front. That makes
    // only three characters, so two more blanks follow to keep N at position 5.
    EXPECT_EQ(t.RecordText(0), " 中文  ab"); // wide characters count twice in the fill
    EXPECT_EQ(t.GetText("N"), "ab");
}

TEST_F(ParsingTest, HeaderCheckReportsCountAndLabelMismatches)
{
    TMemoryParsing labelled;
    labelled.FieldDefs().Add("C", 3, "代碼");
    labelled.FieldDefs().Add("N", 4, " 名稱");
    labelled.Open();
    // The blank first line is skipped before the header is looked for. Labels are compared without
    // surrounding blanks on either side, in the definition as well as in the file.
    labelled.LoadFromNewCSV(Csv("\n 代碼 ,名稱\nA10,a\n"), true);
    ASSERT_EQ(labelled.RecordCount(), 1); // the header row is not stored
    EXPECT_EQ(labelled.GetText("C"), "A10");

    // Empty values at the end of a line are dropped, so this header has only four values.
    try {
        table.LoadFromNewCSV(Csv("稽徵所代碼,各區稽徵所,各區稽徵所,各區稽徵所\n"), true);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "檔案" + dir.filePath("t.csv") + "第1列的欄位數量不正確.");
    }
    try {
        // Six values pass the count check, so the labels are compared next. The third value
        // differs, and the message numbers columns from zero, hence 2.
        table.LoadFromNewCSV(Csv("稽徵所代碼,各區稽徵所,地址,各區稽徵所,x,y\n"), true);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "第2欄的欄位名稱不符，應該必須為[各區稽徵所].");
    }
}

TEST_F(ParsingTest, ReadOnlyEditingAndClosedTablesRefuseNewRecords)
{
    const QString csv = Csv("A10,a\nB20,b\nC30,c\n");
    // Append takes the table out of browse state, and loading is refused until Cancel brings it
    // back.
    table.Append();
    try {
        table.LoadFromNewCSV(csv);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "RecordStream錯誤: State不是在dsBrowse中.");
    }
    table.Cancel();

    table.ReadOnly = true;
    // The unary plus turns each lambda into a plain function pointer. Without it the two would
    // have different types and could not share one list.
    for (auto act : {+[](TMemoryParsing& t) { t.Append(); }, +[](TMemoryParsing& t) { t.Post(); }}) {
        try {
            act(table);
            FAIL();
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), "RecordStream錯誤: ReadOnly屬性被設定, 不允許刪除、修改或新增.");
        }
    }
    table.ReadOnly = false;

    table.Close();
    EXPECT_FALSE(table.Active());
    // A closed table refuses to load, and opening it again starts with no records.
    EXPECT_THROW(table.LoadFromNewCSV(csv), Error);
    table.Open();
    EXPECT_EQ(table.RecordCount(), 0);
}

TEST_F(ParsingTest, ProgressEventCanInterruptLoading)
{
    QList<int> seen;
    table.onOneRecordProcessed = [&](TMemoryParsing&, int index, bool& interrupt) {
        seen.append(index);
        // Interrupting at index 2 also discards that record: the event has seen 0, 1 and 2, but
        // only the first two rows are stored, and the fourth is not reported.
        interrupt = index == 2;
    };
    table.LoadFromNewCSV(Csv("A10,a\nB20,b\nC30,c\nD40,d\n"));
    EXPECT_EQ(seen, QList<int>({0, 1, 2}));
    EXPECT_EQ(table.RecordCount(), 2);
}
