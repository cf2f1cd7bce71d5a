// Record types: layout loading, storing lines, navigation, key checks and listings.
#include "platform/Error.h"
#include "record/EngineSettings.h"
#include "record/StructRecord.h"

#include <gtest/gtest.h>

#include <random>

using namespace quillon;

namespace {

// Runs `f` and gives the text of the Error it throws. The marker for no error makes a missing
// throw easy to see in a failed comparison; exceptions of other types pass through to gtest.
QString Message(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

// A record type loaded from the given lines.
std::unique_ptr<TStructRecord> Loaded(const QStringList& lines, const QString& unique = {})
{
    auto r = std::make_unique<TStructRecord>(QStringLiteral("srTest"));
    r->SetFieldDefineText(lines);
    // Layout text and key list are both set before Loaded(), which turns them into a usable record
    // type.
    r->SetUnique(unique);
    r->Loaded();
    return r;
}

// The widths add up to 8 + 7 + 1 + 2 + 3 = 21. Many expected values below depend on this sum and
// on FromLineNo, which adds 7 more.
const QStringList kCard = {
    QStringLiteral("[TORV_TEST]"),
    QStringLiteral("R_01,STRING,8,資料共通性區域 BAN"),
    QStringLiteral("R_02,STRING,7,流水號"),
    QStringLiteral("R_03,STRING,1,資料別"),
    QStringLiteral("R_04,NUMBER,2,項號"),
    QStringLiteral("R_05,STRING,3,名稱"),
};

// Lists the names in layout order, with the automatically added FromLineNo last.
QStringList FieldNames(const TStructRecord& r)
{
    QStringList names;
    for (const TXField* f : r.Fields()) names << f->FieldName();
    return names;
}

TEST(Layout, EmptyLineEndsTheText)
{
    auto r = Loaded({QStringLiteral("[X]"), QStringLiteral("A,STRING,3,a"), QString(), QStringLiteral("B,NUMBER,2,b")});
    // B is missing because the empty QString before it ends the layout. FromLineNo is still added
    // after the last field read.
    EXPECT_EQ(FieldNames(*r), QStringList({QStringLiteral("A"), QStringLiteral("FromLineNo")}));
    // RecordLength covers the fields of the layout and leaves out the 7 characters of FromLineNo.
    EXPECT_EQ(r->RecordLength(), 3);
    EXPECT_EQ(r->RecordName(), QStringLiteral("X"));
    EXPECT_TRUE(r->ActiveRecord());
    // Found in lower case, as field lookup ignores case.
    const TXField& lineNo = r->FieldByName(u"fromlineno");
    EXPECT_EQ(lineNo.FieldDataType(), dtNumber);
    EXPECT_EQ(lineNo.DataLen(), 7);
    EXPECT_EQ(lineNo.DataRemark(), QStringLiteral("原始行數"));
}

TEST(Layout, GrammarOfFieldLines)
{
    // "#" starts a comment only as the very first character, so " #B" defines a field called "#B".
    // A line of blanks is skipped, while an empty one would end the layout. Names lose outer
    // blanks and become upper case, an unknown type is read as string, and the label is everything
    // after the third comma, with its commas and blanks kept.
    auto r = Loaded({QStringLiteral("# A,STRING,1,commented out"),
                     QStringLiteral(" #B,STRING,1,not a comment: blank first"),
                     QStringLiteral("   "),
                     QStringLiteral("R_01 ,STRING ,8  ,資料共通性區域 BAN"),
                     QStringLiteral("R_02,STRING,7 ,流水號"),
                     QStringLiteral("a,string,1,label, with comma"),
                     QStringLiteral("D,WHATEVER,2, spaced label "),
                     QStringLiteral("  [ SECTION  ")});
    EXPECT_EQ(FieldNames(*r), QStringList({QStringLiteral("#B"), QStringLiteral("R_01"), QStringLiteral("R_02"),
                                          QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("FromLineNo")}));
    // The outer blanks go first, leaving "[ SECTION"; then the bracket and the last character are
    // removed, whatever that character is.
    EXPECT_EQ(r->RecordName(), QStringLiteral(" SECTIO")); // the last character goes, bracket or not
    EXPECT_EQ(r->FieldByName(u"R_01").DataRemark(), QStringLiteral("資料共通性區域 BAN"));
    EXPECT_EQ(r->FieldByName(u"R_02").DataLen(), 7);
    EXPECT_EQ(r->FieldByName(u"A").DataRemark(), QStringLiteral("label, with comma"));
    EXPECT_EQ(r->FieldByName(u"D").FieldDataType(), dtString);
    EXPECT_EQ(r->FieldByName(u"D").DataRemark(), QStringLiteral(" spaced label "));
    EXPECT_EQ(r->RecordLength(), 1 + 8 + 7 + 1 + 2);
    // Five fields from the layout plus FromLineNo.
    EXPECT_EQ(r->FieldCount(), 6);
    EXPECT_EQ(r->FieldDefine().size(), 6);
}

TEST(Layout, RejectionsLeaveNoFields)
{
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"NOCOMMA", "找不到欄位名稱定義Field Name第1個逗點"},
        {"X,STRING", "找不到欄位型態定義Field Data Type第2個逗點"},
        {"X,STRING,3", "找不到欄位長度Field Data Length第3個逗點"},
        {"X,STRING,0,x", "欄位長度0必需為大於0之整數"},
        {"X,STRING,-4,x", "欄位長度-4必需為大於0之整數"},
        {"X,STRING,abc,x", "欄位長度0必需為大於0之整數"},
        {"X,STRING,99999999999,x", "欄位長度0必需為大於0之整數"},
    };
    // Each bad line follows a valid field A, so the zero counts below show that fields already
    // read are discarded too. Text that is no number, and 99999999999, which exceeds a 32-bit int,
    // are both reported as length 0, while -4 keeps its value.
    for (const auto& c : cases) {
        TStructRecord r;
        r.SetFieldDefineText(QStringList{QStringLiteral("A,STRING,2,a"), QString::fromUtf8(c.line)});
        EXPECT_EQ(Message([&] { r.Loaded(); }), QString::fromUtf8(c.message)) << c.line;
        EXPECT_EQ(r.FieldCount(), 0);
        EXPECT_EQ(r.RecordLength(), 0);
        EXPECT_FALSE(r.ActiveRecord());
    }
}

TEST(Layout, UniqueParsing)
{
    auto r = Loaded(kCard, QStringLiteral(" R_01 ;R_02"));
    ASSERT_EQ(r->KeyFields().size(), 2);
    EXPECT_EQ(r->KeyFields()[1]->FieldName(), QStringLiteral("R_02"));
    EXPECT_EQ(r->KeyLabels(), QStringLiteral("資料共通性區域 BAN,流水號"));
    // The blank after the semicolon stays part of the name, so " R_02" is looked up and not found,
    // and the message shows that blank. The blanks around R_01 above do no harm.
    EXPECT_EQ(Message([&] { Loaded(kCard, QStringLiteral("R_01; R_02")); }), QStringLiteral("找不到欄位名稱: R_02"));
    EXPECT_TRUE(Loaded(kCard)->KeyFields().isEmpty());
}

TEST(Layout, DataRowsAfterTheStarLine)
{
    // The line starting with "*" ends the field lines; what follows is stored as data, cut by
    // width. "YAQ05:..." becomes "Y", "AQ05" and the rest from the colon on.
    auto r = Loaded({QStringLiteral("[TORV_ERROR]"), QStringLiteral("FATAL_ERROR,STRING,1,致命"),
                     QStringLiteral("R_01,STRING,4,代碼"), QStringLiteral("R_02,STRING,900,訊息"),
                     QStringLiteral("*下一行開始載入資料*"), QStringLiteral("YAQ05:租稅減免部分資料型態檢查不符。"),
                     QStringLiteral("NAQ06:第二列"), QString(), QStringLiteral("YAQ07:after the empty line")});
    // An empty line ends the data rows as it ends the field lines, so the third row is not loaded.
    ASSERT_EQ(r->Count(), 2);
    r->First();
    EXPECT_EQ(r->FieldByName(u"FATAL_ERROR").AsString(), QStringLiteral("Y"));
    EXPECT_EQ(r->FieldByName(u"R_01").AsString(), QStringLiteral("AQ05"));
    EXPECT_EQ(r->FieldByName(u"R_02").BeautifyStr(), QStringLiteral(":租稅減免部分資料型態檢查不符。"));
    // The stored value is padded to its full width of 900 characters; BeautifyStr above shows it
    // without the padding.
    EXPECT_EQ(r->FieldByName(u"R_02").AsString().size(), 900);
    // Rows are numbered by their place in the layout text, counted from 1: the section, three
    // fields and the star line come first, so the first row is 6.
    EXPECT_EQ(r->FieldByName(u"FromLineNo").BeautifyStr(), QStringLiteral("6"));
    r->Next();
    EXPECT_EQ(r->FieldByName(u"R_01").AsString(), QStringLiteral("AQ06"));
    EXPECT_EQ(r->CurrentLineNo(), 7);
}

TEST(Layout, RowsAreNotLoadedWhenLoadDataFromDfsIsOff)
{
    TStructRecord r;
    // Has to be set before Loaded(), since that call also stores the rows. The fields are still
    // built and the record type becomes active.
    r.SetLoadDataFromDFS(false);
    r.SetFieldDefineText(QStringList{QStringLiteral("A,STRING,2,a"), QStringLiteral("*"), QStringLiteral("xy")});
    r.Loaded();
    EXPECT_EQ(r.Count(), 0);
    EXPECT_TRUE(r.ActiveRecord());
}

// Lines stored into fresh record types: the first store decides the delimited test.
class Delimited : public ::testing::Test {
protected:
    // The text mode is set through a free function, so the ANSI test would otherwise affect the
    // tests after it.
    void TearDown() override { SetTextMode(tmUTF8); }
};

TEST_F(Delimited, StoresPaddedValues)
{
    auto r = Loaded(kCard);
    r->AddGarbageData(4, "12345678|0000001|1|05|");
    ASSERT_EQ(r->Count(), 1);
    EXPECT_EQ(r->FieldByName(u"R_04").AsBytes(), QByteArray("05"));
    // The line ends with a bar, so the fifth value is empty and is stored as three blanks, the
    // full width of the field.
    EXPECT_EQ(r->FieldByName(u"R_05").AsBytes(), QByteArray("   "));
    EXPECT_EQ(r->FieldByName(u"FromLineNo").AsBytes(), QByteArray("4      "));
    // A store leaves the new record as the current one, with its fields filled from the line. The
    // First() below reads them again from the stored bytes.
    EXPECT_EQ(r->RecNo(), 1);
    r->First();
    EXPECT_EQ(r->CurrentRecordBytes(), QByteArray("123456780000001105   4      "));
    // A delimited record is stored without its bars, each value padded, followed by the line
    // number in 7 characters: 21 + 7 = 28 bytes.
    EXPECT_EQ(r->CurrentRecordBytes().size(), 21 + 7);
    EXPECT_EQ(r->FieldByName(u"R_04").AsString(), QStringLiteral("05"));
}

TEST_F(Delimited, LongValueStaysWholeAndShiftsTheReRead)
{
    auto r = Loaded(kCard);
    // R_04 is 2 wide but gets "005". A value that is too long is not cut when stored, and values
    // beyond the last field are dropped.
    r->AddGarbageData(1, "12345678|0000001|1|005|ABC|extra|values");
    EXPECT_EQ(r->FieldByName(u"R_04").AsString(), QStringLiteral("005"));
    EXPECT_EQ(r->FieldByName(u"R_05").AsString(), QStringLiteral("ABC"));
    r->First();
    // Reading back cuts the stored "005ABC" by the field widths, so R_04 gets "00" and R_05 gets
    // "5AB". Code that needs the original value has to read it straight after the store.
    EXPECT_EQ(r->FieldByName(u"R_04").AsString(), QStringLiteral("00"));
    EXPECT_EQ(r->FieldByName(u"R_05").AsString(), QStringLiteral("5AB"));
    // Still "1", although the shifted record has "C1     " at this place: the line number is not
    // taken by plain position.
    EXPECT_EQ(r->FieldByName(u"FromLineNo").AsString(), QStringLiteral("1      "));
}

TEST_F(Delimited, MissingValuesAndChineseText)
{
    auto r = Loaded(kCard);
    // Three Chinese characters fill the width of 3, though they are nine bytes in UTF-8. Widths
    // count characters in this mode.
    r->AddGarbageData(2, "12345678|0000002|2|01|名稱甲");
    r->AddGarbageData(3, "12345678|||");
    r->First();
    EXPECT_EQ(r->FieldByName(u"R_05").AsString(), QStringLiteral("名稱甲"));
    r->Next();
    EXPECT_EQ(r->FieldByName(u"R_02").AsString(), QStringLiteral("       "));
    EXPECT_EQ(r->FieldByName(u"FromLineNo").BeautifyStr(), QStringLiteral("3"));
}

TEST_F(Delimited, InvalidUtf8LineIsStoredDecoded)
{
    auto r = Loaded(kCard);
    r->AddGarbageData(1, "1|2|3|4");            // decides: delimited
    r->AddGarbageData(2, "A\xFF|B|C|D|E");      // later lines reuse the answer
    r->Last();
    EXPECT_EQ(r->FieldByName(u"R_01").BeautifyStr(), QStringLiteral("A\uFFFD"));
    EXPECT_EQ(r->FieldByName(u"R_05").AsString(), QStringLiteral("E  "));
}

TEST_F(Delimited, FirstStoreDecidesTheWholeLoad)
{
    auto r = Loaded(kCard);
    r->AddGarbageData(1, "no bars here");
    r->AddGarbageData(2, "12345678|0000001|1|05|XYZ");
    r->Last();
    // Stored fixed width: cut to RecordLength characters.
    EXPECT_EQ(r->CurrentRecordBytes(), QByteArray("12345678|0000001|1|05"));
    EXPECT_EQ(r->FieldByName(u"R_01").AsString(), QStringLiteral("12345678"));
    EXPECT_EQ(r->FieldByName(u"R_02").AsString(), QStringLiteral("|000000"));
}

TEST_F(Delimited, EachRecordTypeKeepsItsOwnTestForDirectStores)
{
    auto fixed = Loaded(kCard);
    auto delimited = Loaded(kCard);
    fixed->AddGarbageData(1, "no bars here");
    delimited->AddGarbageData(1, "12345678|0000001|1|05|XYZ");
    // The stores alternate between the two record types, so a decision shared between them would
    // show up in one of the results below.
    fixed->AddGarbageData(2, "12345678|0000002|1|05|XYZ");
    delimited->AddGarbageData(2, "no bars here");
    fixed->Last();
    EXPECT_EQ(fixed->CurrentRecordBytes(), QByteArray("12345678|0000002|1|05"));
    // Without a bar the line is one value, kept whole in R_01 although it has 12 characters for a
    // width of 8; the other fields are blank.
    EXPECT_EQ(delimited->FieldByName(u"R_01").AsString(), QStringLiteral("no bars here"));
    EXPECT_EQ(delimited->FieldByName(u"R_02").AsString(), QStringLiteral("       "));

    // Marked pending, the next store decides again.
    fixed->MarkDelimitedTestPending();
    fixed->AddGarbageData(3, "12345678|0000003|1|05|XYZ");
    EXPECT_EQ(fixed->FieldByName(u"R_02").AsString(), QStringLiteral("0000003"));
}

TEST_F(Delimited, InvalidUtf8FirstLineIsNotDelimited)
{
    // Three bars are enough, as the last case shows, but here the line ends in an incomplete UTF-8
    // sequence and is not treated as delimited. With two bars the answer is also no.
    EXPECT_FALSE(IsDelimitedLine("a|b|c|\xC3"));
    EXPECT_FALSE(IsDelimitedLine("a|b|c"));
    EXPECT_TRUE(IsDelimitedLine("a|b|c|"));
}

TEST_F(Delimited, FixedWidthCutsByCharacters)
{
    auto r = Loaded({QStringLiteral("A,STRING,2,a"), QStringLiteral("B,STRING,3,b")});
    r->AddGarbageData(9, QString(QStringLiteral("甲乙丙丁戊己")).toUtf8());
    // Widths 2 and 3 take five characters; the sixth is dropped. Cutting by bytes would split a
    // character, as each of these takes three.
    EXPECT_EQ(QString::fromUtf8(r->CurrentRecordBytes()), QStringLiteral("甲乙丙丁戊"));
    EXPECT_EQ(r->FieldByName(u"A").BeautifyStr(), QStringLiteral("甲乙"));
    EXPECT_EQ(r->FieldByName(u"B").AsString(), QStringLiteral("丙丁戊"));
    EXPECT_EQ(r->FieldByName(u"FromLineNo").AsString(), QStringLiteral("9      "));
    r->AddGarbageData(10, "x");
    EXPECT_EQ(r->FieldByName(u"A").AsString(), QStringLiteral("x "));
    // With fixed width a field past the end of the line gets no bytes at all, while A, which has
    // some data, is padded. The delimited store fills missing values with blanks.
    EXPECT_EQ(r->FieldByName(u"B").AsBytes(), QByteArray());
    EXPECT_EQ(r->RecNo(), 2);
}

TEST_F(Delimited, CheckFieldValueCollectsMismatches)
{
    auto r = Loaded({QStringLiteral("A,NUMBER,2,數量"), QStringLiteral("B,STRING,2,b")});
    r->SetCheckFieldValue(true);
    r->AddGarbageData(5, "1xab");
    ASSERT_EQ(r->GetErrorDataList().size(), 1);
    // The text is built from the line number 5, the field's label and the offending value "1x".
    EXPECT_EQ(r->GetErrorDataList()[0], QStringLiteral("5行數量之欄位資料不符合所定義之型態:1x"));
    EXPECT_TRUE(r->MismatchValueExists());
    r->AddGarbageData(6, "12ab");
    // A good line does not reset the state; mismatches stay until Clear() removes them together
    // with the records.
    EXPECT_TRUE(r->ExistErrorDataType());
    EXPECT_EQ(r->GetErrorDataList().size(), 1);
    r->Clear();
    EXPECT_FALSE(r->MismatchValueExists());
    EXPECT_EQ(r->Count(), 0);
}

TEST_F(Delimited, BeforeAddRecordMayReplaceTheLine)
{
    auto r = Loaded(kCard);
    // The handler gets the bytes by reference before they are split, so its change is what ends up
    // in the fields.
    r->OnRecordBeforeAddRecord = [](TStructRecord&, QByteArray& bytes) { bytes.replace("OLD", "NEW"); };
    r->AddGarbageData(1, "12345678|0000001|1|01|OLD");
    EXPECT_EQ(r->FieldByName(u"R_05").AsString(), QStringLiteral("NEW"));
}

TEST_F(Delimited, AnsiModeCutsByBytes)
{
    // Set before the layout is loaded, because loading it also stores the row after the star line.
    SetTextMode(tmANSI);
    auto r = Loaded({QStringLiteral("A,STRING,4,a"), QStringLiteral("B,STRING,2,b"), QStringLiteral("*"),
                     QStringLiteral("甲乙XYZ")});
    r->First();
    // Width 4 is counted in bytes here, and the two Chinese characters take two each. B gets "XY"
    // and "Z" is cut off, for 4 + 2 = 6 bytes; counted by characters, A would also have taken
    // "XY".
    EXPECT_EQ(r->FieldByName(u"A").BeautifyStr(), QStringLiteral("甲乙"));
    EXPECT_EQ(r->FieldByName(u"B").AsString(), QStringLiteral("XY"));
    EXPECT_EQ(r->CurrentRecordBytes().size(), 6);
}

TEST_F(Delimited, FetchDataAsksTheHandler)
{
    auto r = Loaded(kCard, QStringLiteral("R_01;R_02"));
    // The flag starts true and is lowered by the record type that stores the line. A declined line
    // leaves it as it was, so it is raised again before the third call.
    bool leaked = true;
    r->FetchData(1, "12345678|0000001|1|01|", leaked);
    EXPECT_TRUE(leaked); // no handler: takes nothing
    EXPECT_EQ(r->Count(), 0);
    r->OnRecordFetchBytes = [](TStructRecord&, int, QByteArrayView bytes, bool& accept) {
        accept = bytes.startsWith("12345678");
    };
    r->FetchData(1, "12345678|0000001|1|01|", leaked);
    EXPECT_FALSE(leaked);
    leaked = true;
    r->FetchData(2, "87654321|0000001|1|01|", leaked);
    EXPECT_TRUE(leaked);
    EXPECT_EQ(r->Count(), 1);
}

TEST_F(Delimited, FetchTimeKeyCheck)
{
    auto r = Loaded(kCard, QStringLiteral("R_01;R_02"));
    r->SetFetchUniqueError(true);
    r->OnRecordFetchBytes = [](TStructRecord&, int, QByteArrayView, bool& accept) { accept = true; };
    bool leaked = true;
    r->FetchData(1, "12345678|0000001|1|01|", leaked);
    // Two records with both key values blank are allowed, so the check does not take them for
    // duplicates.
    r->FetchData(2, "|||", leaked); // a blank key passes
    r->FetchData(3, "|||", leaked);
    leaked = true;
    EXPECT_EQ(Message([&] { r->FetchData(4, "12345678|0000001|2|02|", leaked); }),
              QStringLiteral("第4行資料:[資料共通性區域 BAN,流水號]鍵值資料重覆"));
    EXPECT_TRUE(leaked);
    EXPECT_EQ(r->Count(), 3);

    auto single = Loaded(kCard, QStringLiteral("R_01"));
    single->SetFetchUniqueError(true);
    single->OnRecordFetchBytes = r->OnRecordFetchBytes;
    single->FetchData(1, "12345678|1|1|01|", leaked);
    single->FetchData(2, "12345678|1|1|01|", leaked); // one key field: always unique
    EXPECT_EQ(single->Count(), 2);
}

TEST_F(Delimited, CheckUniqueAndCheckAllRecordUnique)
{
    auto r = Loaded(kCard, QStringLiteral("R_01;R_02"));
    r->AddGarbageData(10, "11111111|0000000|1|");
    r->AddGarbageData(20, "11111111|0000001|1|");
    r->AddGarbageData(30, "11111111|0000001|2|");
    r->AddGarbageData(40, "11111111|0000000|2|");
    EXPECT_FALSE(r->CheckUnique());
    EXPECT_EQ(r->DuplicateLines(), QStringList({QStringLiteral("30"), QStringLiteral("40")}));

    // Both lists belong to the caller and grow from call to call: `seen` holds the distinct keys
    // and `dups` the line numbers of the repeats.
    QStringList seen, dups;
    r->First();
    bool all = true;
    while (!r->Eof()) {
        // The call stands before "&& all" so that it runs for each record; the other way round,
        // checking would stop at the first duplicate.
        all = r->CheckAllRecordUnique(seen, dups) && all;
        r->Next();
    }
    EXPECT_FALSE(all);
    EXPECT_EQ(dups, QStringList({QStringLiteral("30"), QStringLiteral("40")}));
    EXPECT_EQ(seen.size(), 2);
}

TEST_F(Delimited, Navigation)
{
    auto r = Loaded(kCard);
    std::vector<QByteArray> scrolled;
    r->OnRecordScrollBytes = [&](TStructRecord&, QByteArrayView b) { scrolled.push_back(b.toByteArray()); };
    for (int i = 1; i <= 3; ++i) r->AddGarbageData(i, "A|B|C|" + QByteArray::number(i));
    QStringList seen;
    // Eof becomes true when Next is called on the last record, not on reaching it, so the loop
    // body also runs for the third record.
    for (r->First(); !r->Eof(); r->Next()) seen << r->FieldByName(u"R_04").BeautifyStr();
    EXPECT_EQ(seen, QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    // One event for each record visited: the three stores and the final Next, which finds no
    // further record, raise none.
    EXPECT_EQ(scrolled.size(), 3u);
    EXPECT_EQ(r->RecNo(), 3);
    EXPECT_EQ(r->FieldByName(u"R_04").BeautifyStr(), QStringLiteral("3")); // fields stay on the last
    EXPECT_FALSE(r->Bof());
    r->Prior();
    // The position stayed at 3 when Eof was reached, so one step back gives 2 and clears Eof.
    EXPECT_EQ(r->RecNo(), 2);
    EXPECT_FALSE(r->Eof());
    r->First();
    r->Prior();
    // Prior on the first record stays there and raises Bof, mirroring Next at the end.
    EXPECT_TRUE(r->Bof());
    EXPECT_EQ(r->RecNo(), 1);
    r->Last();
    // Last() raises Eof at once, so a loop that tests Eof before its body would not run after it.
    EXPECT_TRUE(r->Eof());
    EXPECT_FALSE(r->Bof());
    EXPECT_EQ(r->RecNo(), 3);

    r->Clear();
    r->First();
    // An empty record type is at both ends at the same time, and moving on from there is harmless.
    EXPECT_TRUE(r->Eof());
    EXPECT_TRUE(r->Bof());
    r->Next();
    EXPECT_TRUE(r->Eof());
    EXPECT_TRUE(r->FieldByName(u"R_04").Value().isEmpty());
}

TEST(Navigation, NotOpenedLayout)
{
    TStructRecord r;
    r.SetFieldFileName(QStringLiteral("C:/defs/AQ1.txt"));
    // Loading from a layout file that cannot be opened raises nothing here; the record type just
    // stays inactive.
    r.Loaded();
    EXPECT_FALSE(r.ActiveRecord());
    // First and Last complain and name the layout file, while Next and Prior below do nothing on
    // an inactive record type.
    EXPECT_EQ(Message([&] { r.First(); }), QStringLiteral("尚未開啟C:/defs/AQ1.txt記錄資料"));
    EXPECT_EQ(Message([&] { r.Last(); }), QStringLiteral("尚未開啟C:/defs/AQ1.txt記錄資料"));
    r.Next();
    r.Prior();
}

TEST(Lookups, ErrorsAndListings)
{
    auto r = Loaded({QStringLiteral("A,STRING,2,甲"), QStringLiteral("B,NUMBER,3,乙")});
    EXPECT_EQ(Message([&] { r->FieldByName(u"R_08"); }), QStringLiteral("找不到欄位名稱:R_08"));
    // The fields are A, B and FromLineNo at 0 to 2, so 3 is the first index outside.
    EXPECT_EQ(Message([&] { r->FieldByIndex(3); }), QStringLiteral("欄位索引值3不符合"));
    EXPECT_EQ(Message([&] { r->GetFieldDefine(-1); }), QStringLiteral("輸入索引值: -1 不在資料長度內"));
    EXPECT_EQ(r->GetFieldNameByIndex(1), QStringLiteral("B"));
    EXPECT_EQ(&r->FieldByIndex(0), &r->FieldByName(u"a"));
    // Each entry ends with a CR, the last one included, and the line number field is listed like
    // the others.
    EXPECT_EQ(r->ListAllField(), QStringLiteral("A:STRING:2:甲\rB:NUMBER:3:乙\rFromLineNo:NUMBER:7:原始行數\r"));
    r->AddGarbageData(8, "xy12");
    // "xy12" has no bars and is cut by width, so B gets "12" and one blank. The values are listed
    // with their padding.
    EXPECT_EQ(r->FieldNameAndData(), QStringLiteral("Record No:1\rA:xy\rB:12 \rFromLineNo:8      \r"));
}

} // namespace

namespace {

// The delimited store against a plain reading of the rules on decoded text, over random
// lines mixing ASCII, Chinese, a character outside the BMP, blanks and "|".
TEST_F(Delimited, MatchesThePlainRulesOnRandomLines)
{
    const QStringList layout = {QStringLiteral("A,STRING,3,a"), QStringLiteral("B,STRING,9,b"),
                                QStringLiteral("C,NUMBER,1,c"), QStringLiteral("D,STRING,17,d")};
    auto r = Loaded(layout);
    // The emoji takes two UTF-16 units, so it can straddle a field boundary; the nine-letter piece
    // is too long for A and C and shifts what follows.
    const QString pieces[] = {QStringLiteral("a"), QStringLiteral("中"), QStringLiteral("😀"), QStringLiteral(" "),
                              QStringLiteral("|"), QStringLiteral("xyzxyzxyz")};
    std::mt19937 rng(11);
    // Random lines often have fewer than three bars. Storing this one first keeps the whole run
    // delimited.
    r->AddGarbageData(1, "|||"); // decides: delimited
    for (int round = 0; round < 400; ++round) {
        QString line;
        const int parts = int(rng() % 24);
        for (int i = 0; i < parts; ++i) line += pieces[rng() % std::size(pieces)];
        r->AddGarbageData(round + 2, line.toUtf8());
        QStringList values = line.split(u'|');
        QString record;
        for (int i = 0; i < 4; ++i) {
            // A line with too few bars gives blanks for the missing fields; an overlong value is
            // kept whole, as only padding is applied.
            QString v = i < values.size() ? values[i] : QString();
            const int width = r->FieldByIndex(i).DataLen();
            if (v.size() < width) v += QString(width - v.size(), u' ');
            // Compares the fields as the store left them. Last() further down reads the record
            // again, which can give other values once something has shifted.
            EXPECT_EQ(r->FieldByIndex(i).AsString(), v) << line.toStdString();
            record += v;
        }
        record += QString::number(round + 2).leftJustified(7, u' ');
        r->Last();
        EXPECT_EQ(QString::fromUtf8(r->CurrentRecordBytes()), record);
        // Re-read: each field takes the next DataLen units of the stored form, never half
        // a surrogate pair.
        qsizetype pos = 0;
        for (int i = 0; i < 4; ++i) {
            const qsizetype width = r->FieldByIndex(i).DataLen();
            qsizetype end = pos, used = 0;
            while (end < record.size()) {
                const qsizetype w = record[end].isHighSurrogate() ? 2 : 1;
                // A pair that does not fit whole ends the field early. With width 3 and two emoji,
                // the first uses 2 units and the second would make 4, so the field is one emoji
                // and a blank, and the next field starts at the second emoji.
                if (used + w > width) break;
                end += w;
                used += w;
            }
            QString v = record.mid(pos, end - pos);
            if (v.size() < width) v += QString(width - v.size(), u' ');
            EXPECT_EQ(r->FieldByIndex(i).AsString(), v) << line.toStdString();
            pos = end;
        }
        // The line number must come out right even when overlong values have moved it within the
        // record.
        EXPECT_EQ(r->FieldByIndex(4).BeautifyStr(), QString::number(round + 2));
    }
}

} // namespace
