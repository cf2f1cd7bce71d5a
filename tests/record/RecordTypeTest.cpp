// Record types: layout loading, storing lines, navigation, key checks and listings.
#include "record/RecordType.h"
#include "platform/Error.h"
#include "record/EngineSettings.h"

#include <gtest/gtest.h>

#include <random>

using namespace quillon;

namespace {

// Runs f and returns the text of the Error it throws. When nothing is thrown the placeholder comes
// back, so a missing error shows up as a failed comparison. Exceptions of other types pass through
// and fail the test.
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
std::unique_ptr<RecordType> loaded(const QStringList& lines, const QString& unique = {})
{
    auto r = std::make_unique<RecordType>(QStringLiteral("srTest"));
    // The layout text and the key list must be set before loaded(), which parses both. Its Error
    // passes to the caller, which is how the tests reach it through Message.
    r->setFieldDefineText(lines);
    r->setUnique(unique);
    r->loaded();
    return r;
}

// The widths add up to 8 + 7 + 1 + 2 + 3 = 21 characters. The key tests use R_01 and R_02, the
// first 15 of them.
const QStringList kCard = {
    QStringLiteral("[TORV_TEST]"),          QStringLiteral("R_01,STRING,8,資料共通性區域 BAN"),
    QStringLiteral("R_02,STRING,7,流水號"), QStringLiteral("R_03,STRING,1,資料別"),
    QStringLiteral("R_04,NUMBER,2,項號"),   QStringLiteral("R_05,STRING,3,名稱"),
};

// Lists names in field order, including the FromLineNo field that loading adds after those of the
// layout.
QStringList fieldNames(const RecordType& r)
{
    QStringList names;
    for (const Field* f : r.fields()) names << f->fieldName();
    return names;
}

TEST(Layout, EmptyLineEndsTheText)
{
    auto r = loaded({QStringLiteral("[X]"), QStringLiteral("A,STRING,3,a"), QString(), QStringLiteral("B,NUMBER,2,b")});
    EXPECT_EQ(fieldNames(*r), QStringList({QStringLiteral("A"), QStringLiteral("FromLineNo")}));
    // FromLineNo is seven wide but is left out of the record length, which counts the layout's own
    // fields.
    EXPECT_EQ(r->recordLength(), 3);
    EXPECT_EQ(r->recordName(), QStringLiteral("X"));
    EXPECT_TRUE(r->activeRecord());
    // Field lookup ignores case.
    const Field& lineNo = r->field(u"fromlineno");
    EXPECT_EQ(lineNo.fieldDataType(), FieldType::Number);
    EXPECT_EQ(lineNo.dataLen(), 7);
    EXPECT_EQ(lineNo.dataRemark(), QStringLiteral("原始行數"));
}

TEST(Layout, GrammarOfFieldLines)
{
    // A line is a comment when "#" is its very first character; with a blank ahead, it defines a
    // field named "#B". The line of blanks is skipped, whereas a truly empty line would end the
    // text.
    auto r = loaded({QStringLiteral("# A,STRING,1,commented out"), QStringLiteral(" #B,STRING,1,not a comment: blank first"),
                     QStringLiteral("   "), QStringLiteral("R_01 ,STRING ,8  ,資料共通性區域 BAN"),
                     QStringLiteral("R_02,STRING,7 ,流水號"), QStringLiteral("a,string,1,label, with comma"),
                     QStringLiteral("D,WHATEVER,2, spaced label "), QStringLiteral("  [ SECTION  ")});
    EXPECT_EQ(fieldNames(*r), QStringList({QStringLiteral("#B"), QStringLiteral("R_01"), QStringLiteral("R_02"),
                                           QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("FromLineNo")}));
    // Trimming leaves "[ SECTION"; then the first and last characters are dropped, giving "
    // SECTIO". The inner blank stays.
    EXPECT_EQ(r->recordName(), QStringLiteral(" SECTIO")); // the last character goes, bracket or not
    EXPECT_EQ(r->field(u"R_01").dataRemark(), QStringLiteral("資料共通性區域 BAN"));
    EXPECT_EQ(r->field(u"R_02").dataLen(), 7);
    // Just the first three commas separate, so the label may hold more of them, and its outer
    // blanks are kept.
    EXPECT_EQ(r->field(u"A").dataRemark(), QStringLiteral("label, with comma"));
    // An unknown type name is no error: the field becomes a String.
    EXPECT_EQ(r->field(u"D").fieldDataType(), FieldType::String);
    EXPECT_EQ(r->field(u"D").dataRemark(), QStringLiteral(" spaced label "));
    EXPECT_EQ(r->recordLength(), 1 + 8 + 7 + 1 + 2);
    EXPECT_EQ(r->fieldCount(), 6);
    EXPECT_EQ(r->fieldDefine().size(), 6);
}

TEST(Layout, RejectionsLeaveNoFields)
{
    // Text that is no number, or is too big for one, reads as 0, so the message names 0 and not
    // what was written. A readable bad number such as -4 is named as it stands.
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
        // A length is a decimal reading: no "$" or "0x" hexadecimal.
        {"X,STRING,$A,x", "欄位長度0必需為大於0之整數"},
        {"X,STRING,0x10,x", "欄位長度0必需為大於0之整數"},
        // Every value is padded to its width: a width of gigabytes is refused, not allocated.
        {"X,STRING,65536,x", "欄位長度65536超過上限65535"},
        {"X,NUMBER,2000000000,x", "欄位長度2000000000超過上限65535"},
    };
    for (const auto& c : cases) {
        RecordType r;
        // The valid first line matters: its field has already been read when the second line
        // fails, and it must be gone afterwards.
        r.setFieldDefineText(QStringList{QStringLiteral("A,STRING,2,a"), QString::fromUtf8(c.line)});
        EXPECT_EQ(Message([&] { r.loaded(); }), QString::fromUtf8(c.message)) << c.line;
        EXPECT_EQ(r.fieldCount(), 0);
        EXPECT_EQ(r.recordLength(), 0);
        EXPECT_FALSE(r.activeRecord());
    }
}

TEST(Layout, TheWidestFieldStillLoadsItsRows)
{
    RecordType r;
    // 65535 is the largest width accepted. The row of three characters below the star line is
    // padded up to it when read.
    r.setFieldDefineText(QStringList{QStringLiteral("X,STRING,65535,x"), QStringLiteral("*"), QStringLiteral("abc")});
    r.loaded();
    ASSERT_EQ(r.count(), 1);
    r.first();
    EXPECT_EQ(r.field(u"X").asString().size(), 65535);
}

TEST(Layout, UniqueParsing)
{
    auto r = loaded(kCard, QStringLiteral(" R_01 ;R_02"));
    ASSERT_EQ(r->keyFields().size(), 2);
    EXPECT_EQ(r->keyFields()[1]->fieldName(), QStringLiteral("R_02"));
    EXPECT_EQ(r->keyLabels(), QStringLiteral("資料共通性區域 BAN,流水號"));
    // Blanks ahead of the whole list or before a semicolon are dropped, but one after a semicolon
    // stays in the name, so the lookup searches for " R_02" and fails.
    EXPECT_EQ(Message([&] { loaded(kCard, QStringLiteral("R_01; R_02")); }), QStringLiteral("找不到欄位名稱: R_02"));
    EXPECT_TRUE(loaded(kCard)->keyFields().isEmpty());
}

TEST(Layout, DataRowsAfterTheStarLine)
{
    auto r = loaded({QStringLiteral("[TORV_ERROR]"), QStringLiteral("FATAL_ERROR,STRING,1,致命"),
                     QStringLiteral("R_01,STRING,4,代碼"), QStringLiteral("R_02,STRING,900,訊息"),
                     QStringLiteral("*下一行開始載入資料*"), QStringLiteral("YAQ05:租稅減免部分資料型態檢查不符。"),
                     QStringLiteral("NAQ06:第二列"), QString(), QStringLiteral("YAQ07:after the empty line")});
    // The empty line ends the data rows as it ends a layout, so the row after it is not loaded.
    ASSERT_EQ(r->count(), 2);
    r->first();
    EXPECT_EQ(r->field(u"FATAL_ERROR").asString(), QStringLiteral("Y"));
    EXPECT_EQ(r->field(u"R_01").asString(), QStringLiteral("AQ05"));
    // Rows without bars are cut by width: 1 character, then 4, and the rest goes to R_02. The
    // colon is plain data.
    EXPECT_EQ(r->field(u"R_02").beautifyStr(), QStringLiteral(":租稅減免部分資料型態檢查不符。"));
    EXPECT_EQ(r->field(u"R_02").asString().size(), 900);
    EXPECT_EQ(r->field(u"FromLineNo").beautifyStr(), QStringLiteral("6"));
    r->next();
    EXPECT_EQ(r->field(u"R_01").asString(), QStringLiteral("AQ06"));
    EXPECT_EQ(r->currentLineNo(), 7);
}

TEST(Layout, RowsAreNotLoadedWhenLoadDataFromDfsIsOff)
{
    RecordType r;
    // Must come before loaded(), which would otherwise store the row. The layout itself is still
    // read and the record type becomes active.
    r.setLoadDataFromDFS(false);
    r.setFieldDefineText(QStringList{QStringLiteral("A,STRING,2,a"), QStringLiteral("*"), QStringLiteral("xy")});
    r.loaded();
    EXPECT_EQ(r.count(), 0);
    EXPECT_TRUE(r.activeRecord());
}

// Lines stored into fresh record types: the first store decides the delimited test.
class Delimited : public ::testing::Test {
protected:
    // The text mode is shared by all record types, so the test that switches to Ansi would change
    // every later one without this.
    void TearDown() override { setTextMode(EngineTextMode::Utf8); }
};

TEST_F(Delimited, StoresPaddedValues)
{
    auto r = loaded(kCard);
    // The bar at the end opens a fifth, empty value, which is stored as three blanks.
    r->addGarbageData(4, "12345678|0000001|1|05|");
    ASSERT_EQ(r->count(), 1);
    EXPECT_EQ(r->field(u"R_04").asBytes(), QByteArray("05"));
    EXPECT_EQ(r->field(u"R_05").asBytes(), QByteArray("   "));
    EXPECT_EQ(r->field(u"FromLineNo").asBytes(), QByteArray("4      "));
    // A store also moves to the new record, so its fields can be read without calling first().
    EXPECT_EQ(r->recNo(), 1);
    r->first();
    EXPECT_EQ(r->currentRecordBytes(), QByteArray("123456780000001105   4      "));
    // In a delimited store the padded line number is part of the record bytes: 21 characters of
    // layout and 7 for FromLineNo.
    EXPECT_EQ(r->currentRecordBytes().size(), 21 + 7);
    EXPECT_EQ(r->field(u"R_04").asString(), QStringLiteral("05"));
}

TEST_F(Delimited, LongValueStaysWholeAndShiftsTheReRead)
{
    auto r = loaded(kCard);
    // "005" is one longer than R_04 allows and is kept whole. The values after the fifth have no
    // field and are dropped.
    r->addGarbageData(1, "12345678|0000001|1|005|ABC|extra|values");
    EXPECT_EQ(r->field(u"R_04").asString(), QStringLiteral("005"));
    EXPECT_EQ(r->field(u"R_05").asString(), QStringLiteral("ABC"));
    // Moving to a record cuts the stored bytes by width again. They hold "005ABC" from R_04 on, so
    // R_04 takes "00" and R_05 takes "5AB". FromLineNo does not shift with them and still reads 1.
    r->first();
    EXPECT_EQ(r->field(u"R_04").asString(), QStringLiteral("00"));
    EXPECT_EQ(r->field(u"R_05").asString(), QStringLiteral("5AB"));
    EXPECT_EQ(r->field(u"FromLineNo").asString(), QStringLiteral("1      "));
}

TEST_F(Delimited, MissingValuesAndChineseText)
{
    auto r = loaded(kCard);
    r->addGarbageData(2, "12345678|0000002|2|01|名稱甲");
    // Three bars give four values for five fields; empty and missing values alike are stored as
    // blanks.
    r->addGarbageData(3, "12345678|||");
    r->first();
    EXPECT_EQ(r->field(u"R_05").asString(), QStringLiteral("名稱甲"));
    r->next();
    EXPECT_EQ(r->field(u"R_02").asString(), QStringLiteral("       "));
    EXPECT_EQ(r->field(u"FromLineNo").beautifyStr(), QStringLiteral("3"));
}

TEST_F(Delimited, InvalidUtf8LineIsStoredDecoded)
{
    auto r = loaded(kCard);
    r->addGarbageData(1, "1|2|3|4");       // decides: delimited
    r->addGarbageData(2, "A\xFF|B|C|D|E"); // later lines reuse the answer
    r->last();
    // The byte FF cannot occur in UTF-8. It is decoded to one replacement character, and the bars
    // around it still split the line.
    EXPECT_EQ(r->field(u"R_01").beautifyStr(), QStringLiteral("A\uFFFD"));
    EXPECT_EQ(r->field(u"R_05").asString(), QStringLiteral("E  "));
}

TEST_F(Delimited, FirstStoreDecidesTheWholeLoad)
{
    auto r = loaded(kCard);
    // With no bars in the first line, this load is fixed width, and bars in later lines count as
    // data.
    r->addGarbageData(1, "no bars here");
    r->addGarbageData(2, "12345678|0000001|1|05|XYZ");
    r->last();
    // Stored fixed width: cut to RecordLength characters.
    EXPECT_EQ(r->currentRecordBytes(), QByteArray("12345678|0000001|1|05"));
    EXPECT_EQ(r->field(u"R_01").asString(), QStringLiteral("12345678"));
    // R_02 takes the seven characters after the first eight, so it starts with the bar.
    EXPECT_EQ(r->field(u"R_02").asString(), QStringLiteral("|000000"));
}

TEST_F(Delimited, EachRecordTypeKeepsItsOwnTestForDirectStores)
{
    auto fixed = loaded(kCard);
    auto delimited = loaded(kCard);
    fixed->addGarbageData(1, "no bars here");
    delimited->addGarbageData(1, "12345678|0000001|1|05|XYZ");
    // The two types are filled in turn, so an answer shared between them would show up here: each
    // must keep the one from its own first line.
    fixed->addGarbageData(2, "12345678|0000002|1|05|XYZ");
    delimited->addGarbageData(2, "no bars here");
    fixed->last();
    // A fixed-width record holds just the cut line: 21 bytes here, without the seven for
    // FromLineNo that a delimited one has.
    EXPECT_EQ(fixed->currentRecordBytes(), QByteArray("12345678|0000002|1|05"));
    EXPECT_EQ(delimited->field(u"R_01").asString(), QStringLiteral("no bars here"));
    EXPECT_EQ(delimited->field(u"R_02").asString(), QStringLiteral("       "));

    // Marked pending, the next store decides again.
    fixed->markDelimitedTestPending();
    fixed->addGarbageData(3, "12345678|0000003|1|05|XYZ");
    EXPECT_EQ(fixed->field(u"R_02").asString(), QStringLiteral("0000003"));
}

TEST_F(Delimited, InvalidUtf8FirstLineIsNotDelimited)
{
    // It takes three bars and valid UTF-8 to be delimited. This line has the bars but ends in the
    // first byte of an unfinished character.
    EXPECT_FALSE(isDelimitedLine("a|b|c|\xC3"));
    EXPECT_FALSE(isDelimitedLine("a|b|c"));
    EXPECT_TRUE(isDelimitedLine("a|b|c|"));
}

TEST_F(Delimited, FixedWidthCutsByCharacters)
{
    auto r = loaded({QStringLiteral("A,STRING,2,a"), QStringLiteral("B,STRING,3,b")});
    // Six characters of three bytes each; the record length is 2 + 3 = 5, so the sixth character
    // is cut, not the bytes after the fifth.
    r->addGarbageData(9, QString(QStringLiteral("甲乙丙丁戊己")).toUtf8());
    EXPECT_EQ(QString::fromUtf8(r->currentRecordBytes()), QStringLiteral("甲乙丙丁戊"));
    EXPECT_EQ(r->field(u"A").beautifyStr(), QStringLiteral("甲乙"));
    EXPECT_EQ(r->field(u"B").asString(), QStringLiteral("丙丁戊"));
    EXPECT_EQ(r->field(u"FromLineNo").asString(), QStringLiteral("9      "));
    r->addGarbageData(10, "x");
    EXPECT_EQ(r->field(u"A").asString(), QStringLiteral("x "));
    // The line ends before B starts, so B's raw value is empty. A delimited store would have put
    // three blanks there.
    EXPECT_EQ(r->field(u"B").asBytes(), QByteArray());
    EXPECT_EQ(r->recNo(), 2);
}

TEST_F(Delimited, CheckFieldValueCollectsMismatches)
{
    auto r = loaded({QStringLiteral("A,NUMBER,2,數量"), QStringLiteral("B,STRING,2,b")});
    r->setCheckFieldValue(true);
    // A takes "1x", which is no number. The record is stored all the same and the mismatch is
    // noted with line number, label and value.
    r->addGarbageData(5, "1xab");
    ASSERT_EQ(r->getErrorDataList().size(), 1);
    EXPECT_EQ(r->getErrorDataList()[0], QStringLiteral("5行數量之欄位資料不符合所定義之型態:1x"));
    EXPECT_TRUE(r->mismatchValueExists());
    // A good line neither adds to the list nor clears it; clear() drops the mismatches together
    // with the records.
    r->addGarbageData(6, "12ab");
    EXPECT_TRUE(r->existErrorDataType());
    EXPECT_EQ(r->getErrorDataList().size(), 1);
    r->clear();
    EXPECT_FALSE(r->mismatchValueExists());
    EXPECT_EQ(r->count(), 0);
}

TEST_F(Delimited, BeforeAddRecordMayReplaceTheLine)
{
    auto r = loaded(kCard);
    // The handler gets the line by reference before it is split, so a replacement ends up in the
    // fields.
    r->onRecordBeforeAddRecord = [](RecordType&, QByteArray& bytes) { bytes.replace("OLD", "NEW"); };
    r->addGarbageData(1, "12345678|0000001|1|01|OLD");
    EXPECT_EQ(r->field(u"R_05").asString(), QStringLiteral("NEW"));
}

TEST_F(Delimited, AnsiModeCutsByBytes)
{
    // Set before loading, because the rows are cut while they load. In this mode widths count
    // bytes: the two Chinese characters fill the four bytes of A, B takes "XY" and the "Z" is cut.
    // Counted in characters, A would hold "XY" as well.
    setTextMode(EngineTextMode::Ansi);
    auto r =
        loaded({QStringLiteral("A,STRING,4,a"), QStringLiteral("B,STRING,2,b"), QStringLiteral("*"), QStringLiteral("甲乙XYZ")});
    r->first();
    EXPECT_EQ(r->field(u"A").beautifyStr(), QStringLiteral("甲乙"));
    EXPECT_EQ(r->field(u"B").asString(), QStringLiteral("XY"));
    EXPECT_EQ(r->currentRecordBytes().size(), 6);
}

TEST_F(Delimited, FetchDataAsksTheHandler)
{
    auto r = loaded(kCard, QStringLiteral("R_01;R_02"));
    bool leaked = true;
    r->fetchData(1, "12345678|0000001|1|01|", leaked);
    EXPECT_TRUE(leaked); // no handler: takes nothing
    EXPECT_EQ(r->count(), 0);
    r->onRecordFetchBytes = [](RecordType&, int, QByteArrayView bytes, bool& accept) { accept = bytes.startsWith("12345678"); };
    r->fetchData(1, "12345678|0000001|1|01|", leaked);
    EXPECT_FALSE(leaked);
    // Set back to true because the accepted line cleared it; a stale false would hide whether the
    // refused line is reported as not taken.
    leaked = true;
    r->fetchData(2, "87654321|0000001|1|01|", leaked);
    EXPECT_TRUE(leaked);
    EXPECT_EQ(r->count(), 1);
}

TEST_F(Delimited, FetchTimeKeyCheck)
{
    auto r = loaded(kCard, QStringLiteral("R_01;R_02"));
    r->setFetchUniqueError(true);
    r->onRecordFetchBytes = [](RecordType&, int, QByteArrayView, bool& accept) { accept = true; };
    bool leaked = true;
    r->fetchData(1, "12345678|0000001|1|01|", leaked);
    r->fetchData(2, "|||", leaked); // a blank key passes
    r->fetchData(3, "|||", leaked);
    // The lines accepted before left this false, so it is set again to show that a fetch ending in
    // an error leaves it true.
    leaked = true;
    EXPECT_EQ(Message([&] { r->fetchData(4, "12345678|0000001|2|02|", leaked); }),
              QStringLiteral("第4行資料:[資料共通性區域 BAN,流水號]鍵值資料重覆"));
    EXPECT_TRUE(leaked);
    EXPECT_EQ(r->count(), 3);

    auto single = loaded(kCard, QStringLiteral("R_01"));
    single->setFetchUniqueError(true);
    single->onRecordFetchBytes = r->onRecordFetchBytes;
    single->fetchData(1, "12345678|1|1|01|", leaked);
    single->fetchData(2, "12345678|1|1|01|", leaked); // one key field: always unique
    EXPECT_EQ(single->count(), 2);
}

TEST_F(Delimited, CheckUniqueAndCheckAllRecordUnique)
{
    auto r = loaded(kCard, QStringLiteral("R_01;R_02"));
    r->addGarbageData(10, "11111111|0000000|1|");
    r->addGarbageData(20, "11111111|0000001|1|");
    r->addGarbageData(30, "11111111|0000001|2|");
    r->addGarbageData(40, "11111111|0000000|2|");
    EXPECT_FALSE(r->checkUnique());
    // The later line of each pair is reported, in record order. Equal keys need not be neighbours:
    // 40 repeats 10 with two records between them.
    EXPECT_EQ(r->duplicateLines(), QStringList({QStringLiteral("30"), QStringLiteral("40")}));

    // Both lists carry the state of the check from one record to the next, so one walk must use
    // the same pair throughout: seen gathers the distinct keys, dups the line numbers of the
    // repeats.
    QStringList seen, dups;
    r->first();
    bool all = true;
    while (!r->atEnd()) {
        // The call stands left of && on purpose: the other way round, no record after the first
        // duplicate would be checked.
        all = r->checkAllRecordUnique(seen, dups) && all;
        r->next();
    }
    EXPECT_FALSE(all);
    EXPECT_EQ(dups, QStringList({QStringLiteral("30"), QStringLiteral("40")}));
    EXPECT_EQ(seen.size(), 2);
}

TEST_F(Delimited, Navigation)
{
    auto r = loaded(kCard);
    std::vector<QByteArray> scrolled;
    r->onRecordScrollBytes = [&](RecordType&, QByteArrayView b) { scrolled.push_back(b.toByteArray()); };
    for (int i = 1; i <= 3; ++i) r->addGarbageData(i, "A|B|C|" + QByteArray::number(i));
    QStringList seen;
    for (r->first(); !r->atEnd(); r->next()) seen << r->field(u"R_04").beautifyStr();
    EXPECT_EQ(seen, QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    // One call for each move that lands on a record: first() and two next(). Neither the three
    // stores nor the next() that runs off the end calls the handler.
    EXPECT_EQ(scrolled.size(), 3u);
    EXPECT_EQ(r->recNo(), 3);
    EXPECT_EQ(r->field(u"R_04").beautifyStr(), QStringLiteral("3")); // fields stay on the last
    EXPECT_FALSE(r->atStart());
    // Running off the end leaves the position on record 3, so one step back gives 2.
    r->prior();
    EXPECT_EQ(r->recNo(), 2);
    EXPECT_FALSE(r->atEnd());
    r->first();
    r->prior();
    EXPECT_TRUE(r->atStart());
    EXPECT_EQ(r->recNo(), 1);
    // last() sets the end flag at once, while the last record is current. A loop that tests
    // atEnd() would skip that record.
    r->last();
    EXPECT_TRUE(r->atEnd());
    EXPECT_FALSE(r->atStart());
    EXPECT_EQ(r->recNo(), 3);

    r->clear();
    // On an empty store first() sets both flags and raises no error, so a walking loop does not
    // run at all.
    r->first();
    EXPECT_TRUE(r->atEnd());
    EXPECT_TRUE(r->atStart());
    r->next();
    EXPECT_TRUE(r->atEnd());
    EXPECT_TRUE(r->field(u"R_04").value().isEmpty());
}

TEST(Navigation, NotOpenedLayout)
{
    RecordType r;
    r.setFieldFileName(QStringLiteral("C:/defs/AQ1.txt"));
    // Without a layout text this raises no error and leaves the type inactive; the error comes
    // with first() or last() and names the field file.
    r.loaded();
    EXPECT_FALSE(r.activeRecord());
    EXPECT_EQ(Message([&] { r.first(); }), QStringLiteral("尚未開啟C:/defs/AQ1.txt記錄資料"));
    EXPECT_EQ(Message([&] { r.last(); }), QStringLiteral("尚未開啟C:/defs/AQ1.txt記錄資料"));
    // Unlike first() and last(), these two do nothing on a layout that is not open.
    r.next();
    r.prior();
}

TEST(Lookups, ErrorsAndListings)
{
    auto r = loaded({QStringLiteral("A,STRING,2,甲"), QStringLiteral("B,NUMBER,3,乙")});
    EXPECT_EQ(Message([&] { r->field(u"R_08"); }), QStringLiteral("找不到欄位名稱:R_08"));
    // FromLineNo takes index 2 after A and B, so 3 is the first index out of range.
    EXPECT_EQ(Message([&] { r->fieldByIndex(3); }), QStringLiteral("欄位索引值3不符合"));
    EXPECT_EQ(Message([&] { r->getFieldDefine(-1); }), QStringLiteral("輸入索引值: -1 不在資料長度內"));
    EXPECT_EQ(r->getFieldNameByIndex(1), QStringLiteral("B"));
    // Comparing addresses shows that both lookups return the same field object, not copies.
    EXPECT_EQ(&r->fieldByIndex(0), &r->field(u"a"));
    EXPECT_EQ(r->listAllField(), QStringLiteral("A:STRING:2:甲\rB:NUMBER:3:乙\rFromLineNo:NUMBER:7:原始行數\r"));
    r->addGarbageData(8, "xy12");
    // "xy12" is cut by width: A takes "xy" and B takes "12" padded to three. Every entry, the last
    // one too, ends in a carriage return.
    EXPECT_EQ(r->fieldNameAndData(), QStringLiteral("Record No:1\rA:xy\rB:12 \rFromLineNo:8      \r"));
}

} // namespace

namespace {

// The delimited store against a plain reading of the rules on decoded text, over random
// lines mixing ASCII, Chinese, a character outside the BMP, blanks and "|".
TEST_F(Delimited, MatchesThePlainRulesOnRandomLines)
{
    const QStringList layout = {QStringLiteral("A,STRING,3,a"), QStringLiteral("B,STRING,9,b"), QStringLiteral("C,NUMBER,1,c"),
                                QStringLiteral("D,STRING,17,d")};
    auto r = loaded(layout);
    const QString pieces[] = {QStringLiteral("a"), QStringLiteral("中"), QStringLiteral("😀"),
                              QStringLiteral(" "), QStringLiteral("|"),  QStringLiteral("xyzxyzxyz")};
    // The fixed seed repeats the same lines on every run, so a failure can be reproduced.
    std::mt19937 rng(11);
    r->addGarbageData(1, "|||"); // decides: delimited
    for (int round = 0; round < 400; ++round) {
        QString line;
        // From 0 to 23 pieces; none gives an empty line, which is stored as blanks in every field.
        const int parts = int(rng() % 24);
        for (int i = 0; i < parts; ++i) line += pieces[rng() % std::size(pieces)];
        r->addGarbageData(round + 2, line.toUtf8());
        QStringList values = line.split(u'|');
        QString record;
        for (int i = 0; i < 4; ++i) {
            QString v = i < values.size() ? values[i] : QString();
            const int width = r->fieldByIndex(i).dataLen();
            // QString sizes count UTF-16 units, so the character outside the BMP counts as two:
            // alone in A, of width 3, it gets one blank.
            if (v.size() < width) v += QString(width - v.size(), u' ');
            EXPECT_EQ(r->fieldByIndex(i).asString(), v) << line.toStdString();
            record += v;
        }
        record += QString::number(round + 2).leftJustified(7, u' ');
        // The fields checked so far held the values from the store itself; this move makes the
        // record type read them again from the stored bytes.
        r->last();
        EXPECT_EQ(QString::fromUtf8(r->currentRecordBytes()), record);
        // Re-read: each field takes the next DataLen units of the stored form, never half
        // a surrogate pair.
        qsizetype pos = 0;
        for (int i = 0; i < 4; ++i) {
            const qsizetype width = r->fieldByIndex(i).dataLen();
            qsizetype end = pos, used = 0;
            while (end < record.size()) {
                const qsizetype w = record[end].isHighSurrogate() ? 2 : 1;
                // A pair that does not fit whole is left to the next field. If C, of width 1,
                // meets one, it takes nothing and reads as a blank, and D starts with that pair.
                if (used + w > width) break;
                end += w;
                used += w;
            }
            QString v = record.mid(pos, end - pos);
            if (v.size() < width) v += QString(width - v.size(), u' ');
            EXPECT_EQ(r->fieldByIndex(i).asString(), v) << line.toStdString();
            // The next field starts where this one stopped, not at pos + width, which would skip a
            // unit whenever a pair was left over.
            pos = end;
        }
        EXPECT_EQ(r->fieldByIndex(4).beautifyStr(), QString::number(round + 2));
    }
}

} // namespace
