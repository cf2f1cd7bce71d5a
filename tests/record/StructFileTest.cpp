// Structured file: line reading, the owner's loading check, routing to record types,
// the collectors, line numbers and the error wrapping of a whole load.
#include "platform/Error.h"
#include "record/EngineSettings.h"
#include "record/StructFile.h"
#include "record/StructRecord.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

using namespace quillon;

namespace {

// Gives the text of the Error raised by looking up `name`, or a null QString when the lookup
// succeeds, so a test that expects a message fails on the comparison.
QString Message(const TStructRecord& r, QStringView name)
{
    try {
        r.FieldByName(name);
    } catch (const Error& e) {
        return e.message();
    }
    return {};
}

// One line as the loading check got it. It owns a copy of the bytes, and the equality operator
// lets gtest compare whole vectors of lines.
struct Seen {
    int lineNo;
    QByteArray bytes;
    bool operator==(const Seen& o) const { return lineNo == o.lineNo && bytes == o.bytes; }
};

class StructFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT leaves SetUp at once when there is no temporary directory, so nothing is written
        // to a bad path.
        ASSERT_TRUE(m_dir.isValid());
        // The layout text has to be in place before Loaded(), which builds the fields from it.
        // FromLineNo is added by the record type itself, which is why the tests can read it here
        // without defining it.
        m_leaked.SetFieldDefineText(QStringList{QStringLiteral("GARBAGE,STRING,250,無資料接收記錄")});
        m_leaked.Loaded();
        m_file.SetLeakedRecord(&m_leaked);
    }
    // The line break mode is set through a free function and so outlives the fixture. Without this
    // reset, a test that switches to lbLF would change how later tests split their input.
    void TearDown() override { SetLineBreakMode(lbCRLF); }

    // Returns the full path because the error text of a failed load contains it. The default name
    // is the same for each call, so a second Write in one test replaces the content under an
    // unchanged file name.
    QString Write(const QByteArray& bytes, const QString& name = QStringLiteral("data.C01"))
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(test::WriteBytes(path, bytes));
        m_file.SetDataFileName(path);
        return path;
    }

    // Every line the file reads, as the loading check sees it.
    std::vector<Seen> ReadAll(const QByteArray& bytes)
    {
        Write(bytes);
        std::vector<Seen> seen;
        // The handler leaves both flags alone, so the lines are neither refused nor stop the load.
        // They go on to the record types and, with none attached, end up in m_leaked as well.
        m_file.OnLoadingRecordWithBytes = [&](TStructFile&, int n, QByteArrayView b, bool&, bool&) {
            // The view is copied because the list is compared after the load, when the reader's
            // bytes need no longer be there.
            seen.push_back({n, b.toByteArray()});
        };
        m_file.Execute();
        // The handler holds a reference to the local `seen`, so it must be gone before a later
        // load could call it.
        m_file.OnLoadingRecordWithBytes = nullptr;
        return seen;
    }

    // Builds the expected result for ReadAll: line numbers start at 1, not 0, and rise by one for
    // each line.
    static std::vector<Seen> Numbered(const std::vector<QByteArray>& lines)
    {
        std::vector<Seen> out;
        for (size_t i = 0; i < lines.size(); ++i) out.push_back({int(i + 1), lines[i]});
        return out;
    }

    // A record type of one field, loaded and attached to the file.
    void Attach(TStructRecord& r, const char* fieldLine = "V,STRING,2,v")
    {
        r.SetFieldDefineText(QStringList{QString::fromUtf8(fieldLine)});
        // Loaded() comes before attaching, so the file gets a record type whose fields already
        // exist. No handler is set here; a test that wants lines stored must add
        // OnRecordFetchBytes.
        r.Loaded();
        r.SetStructFile(&m_file);
    }

    // Renders each collected line as "number:value", for instance "3:z". It walks the collector
    // with First and Next, so the collector's current record is moved to the end.
    QStringList LeakedLines()
    {
        QStringList out;
        for (m_leaked.First(); !m_leaked.Eof(); m_leaked.Next())
            out << m_leaked.FieldByName(u"FromLineNo").BeautifyStr() + u':' + m_leaked.FieldByName(u"GARBAGE").BeautifyStr();
        return out;
    }

    // Members are destroyed in reverse order: the file goes first, then the collector it points
    // to, then the directory that holds the data file. Keep this order when adding members.
    QTemporaryDir m_dir;
    TStructRecord m_leaked{QStringLiteral("srGarbage")};
    TStructFile m_file{QStringLiteral("sfTest")};
};

TEST_F(StructFileTest, LineBreaks)
{
    // A break ends a line and does not start one, so "AB\r\nCD\r\n" has two lines and empty input
    // has none. Only CR followed by LF counts as one break: "AB\r\r\n" is a lone CR and then a CR
    // LF, giving "AB" and "", and "AB\n\r" also gives two lines. The input with a NUL byte needs
    // its explicit size, as a plain literal would end at the NUL.
    const struct {
        QByteArray bytes;
        std::vector<QByteArray> lines;
    } cases[] = {
        {"AB\r\nCD\r\n", {"AB", "CD"}},
        {"AB\r\nCD", {"AB", "CD"}},        // the last line is read whole
        {"AB\r\nC", {"AB", "C"}},          // also a single byte after the last CR LF
        {"A", {"A"}},
        {"", {}},
        {"\r\n\r\n", {"", ""}},
        {"AB\nCD\rEF\r\nGH", {"AB", "CD", "EF", "GH"}}, // the breaks of the format check
        {"AB\r\r\n", {"AB", ""}},
        {"AB\n\r", {"AB", ""}},
        {"\r", {""}},
        {"\n\n", {"", ""}},
        {QByteArray("A\0B\r\n", 5), {QByteArray("A\0B", 3)}},
    };
    for (const auto& c : cases) {
        // The input is shown as hex on failure because the cases differ mainly in control
        // characters.
        EXPECT_EQ(ReadAll(c.bytes), Numbered(c.lines)) << c.bytes.toHex().constData();
        EXPECT_TRUE(m_file.Eof());
        // The same m_file runs through all cases, so this also shows that each load starts its
        // count from zero.
        EXPECT_EQ(m_file.Count(), int(c.lines.size()));
    }
}

TEST_F(StructFileTest, LfModeKeepsTheCr)
{
    SetLineBreakMode(lbLF);
    // With lbLF a CR is ordinary data. The CR before the LF stays at the end of the first line,
    // and the lone CR in "CD\rEF" no longer splits it, so two lines come out where the default
    // mode gives three.
    EXPECT_EQ(ReadAll("AB\r\nCD\rEF"), Numbered({"AB\r", "CD\rEF"}));
}

// Reference split at CR LF, LF or CR, for comparison with the buffered reader.
std::vector<QByteArray> SplitLines(const QByteArray& s)
{
    std::vector<QByteArray> out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == '\n' || s[i] == '\r') {
            out.push_back(s.mid(start, i - start));
            // Steps over the LF of a CR LF pair so that it does not end a second, empty line. For
            // "a\r\nb" the CR at 1 closes "a", i moves to 2 and the next line starts at 3.
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    // Only a non-empty remainder is a line, so input that ends with a break gets no extra empty
    // line.
    if (start < s.size()) out.push_back(s.mid(start));
    return out;
}

TEST_F(StructFileTest, LinesAcrossBufferBoundaries)
{
    // The inputs place breaks around this offset. With block - 1 bytes of 'x', the CR is at offset
    // 1048575 and its LF at 1048576, so a reader that takes one block at a time must remember the
    // CR to avoid an extra empty line.
    const qsizetype block = qsizetype(1) << 20;
    std::vector<QByteArray> inputs = {
        QByteArray(block - 1, 'x') + "\r\nY",   // CR LF split over two reads
        QByteArray(block - 1, 'x') + "\rY\r",   // lone CR at the end of a read
        QByteArray(block, 'x') + "\n" + QByteArray(3 * block + 7, 'z'),
        QByteArray(10 * block, 'L'),            // 10 MB without any break
    };
    // A fixed seed makes the garbage the same on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    // Two of the eight bytes are break characters, so lines are short and adjacent CR and LF in
    // either order are frequent. The bytes above 0x7F and the NUL check that splitting works on
    // raw bytes and not on decoded text.
    const char alphabet[] = {'a', 'b', '|', '\r', '\n', '\xFF', '\xE4', '\0'};
    for (qsizetype size : {qsizetype(1000), block + 11}) {
        // The buffer may start uninitialized because the loop below writes each byte before it is
        // read.
        QByteArray garbage(size, Qt::Uninitialized);
        for (char& c : garbage) c = alphabet[rng() % sizeof alphabet];
        inputs.push_back(garbage);
    }
    for (const QByteArray& in : inputs) {
        const std::vector<Seen> seen = ReadAll(in);
        // Only the size is printed by this message, as an input can be 10 MB long.
        EXPECT_EQ(seen, Numbered(SplitLines(in))) << "input of " << in.size() << " bytes";
        // No record type is attached, so each line read must also arrive in the collector. It is
        // cleared after each input because its count otherwise adds up over loads.
        EXPECT_EQ(m_leaked.Count(), int(seen.size()));
        m_leaked.Clear();
    }
}

TEST_F(StructFileTest, EmptyLineReachesTheLeakedCollector)
{
    Write("A|B|C|D\r\n\r\nE|F|G|H\r\n");
    m_file.Execute();
    // The first line has three bars, so the load is delimited and GARBAGE takes just the first
    // value: "A" of "A|B|C|D". The empty line is stored with a blank value and keeps its number 2.
    EXPECT_EQ(LeakedLines(), QStringList({QStringLiteral("1:A"), QStringLiteral("2:"), QStringLiteral("3:E")}));
    EXPECT_EQ(m_leaked.Count(), 3);
}

TEST_F(StructFileTest, RefusedLinesGoToTheLoadingErrorCollector)
{
    TStructRecord errors(QStringLiteral("srErrorLoading"));
    errors.SetFieldDefineText(QStringList{QStringLiteral("GARBAGE,STRING,250,x")});
    errors.Loaded();
    m_file.SetLoadingErrorRecord(&errors);
    TStructRecord all;
    Attach(all, "V,STRING,5,v");
    std::vector<int> offered;
    // Takes each line it is offered and notes the number, so the test can tell a line that was not
    // offered from one that was offered and declined.
    all.OnRecordFetchBytes = [&](TStructRecord&, int n, QByteArrayView, bool& accept) {
        offered.push_back(n);
        accept = true;
    };
    Write("l1\r\nl2\r\nl3\r\nl4\r\nl5\r\n");
    m_file.OnLoadingRecordWithBytes = [&](TStructFile&, int n, QByteArrayView, bool& accept, bool&) { accept = n != 3; };
    m_file.Execute();
    EXPECT_EQ(offered, std::vector<int>({1, 2, 4, 5}));
    // A refused line does not count towards the file's Count, although it uses up a line number.
    EXPECT_EQ(m_file.Count(), 4);
    ASSERT_EQ(errors.Count(), 1);
    errors.First();
    EXPECT_EQ(errors.FieldByName(u"FromLineNo").BeautifyStr(), QStringLiteral("3"));
    // Refused and leaked are separate outcomes: the leaked collector gets lines that passed the
    // check but were taken by no record type.
    EXPECT_EQ(m_leaked.Count(), 0);
}

TEST_F(StructFileTest, StopRequestEndsTheLoad)
{
    QByteArray bytes;
    for (int i = 1; i <= 100; ++i) bytes += "line " + QByteArray::number(i) + "\r\n";
    Write(bytes);
    m_file.OnLoadingRecordWithBytes = [](TStructFile&, int n, QByteArrayView, bool&, bool& stop) { stop = n == 71; };
    // A requested stop is not a failure; Execute still returns true.
    EXPECT_TRUE(m_file.Execute());
    EXPECT_EQ(m_leaked.Count(), 70);
    m_leaked.Last();
    EXPECT_EQ(m_leaked.FieldByName(u"FromLineNo").BeautifyStr(), QStringLiteral("70"));
    // Stopping closes the file and resets its count, unlike a load that runs to the end, which
    // keeps the count. The 70 records already collected stay.
    EXPECT_EQ(m_file.Count(), 0);
    EXPECT_FALSE(m_file.Active());
}

TEST_F(StructFileTest, EveryRecordTypeIsAskedInAttachmentOrder)
{
    TStructRecord a(QStringLiteral("a")), b(QStringLiteral("b"));
    for (TStructRecord* r : {&a, &b}) {
        r->SetFieldDefineText(QStringList{QStringLiteral("V,STRING,2,v")});
        r->Loaded();
    }
    QStringList order;
    // Each handler writes its letter before deciding, so `order` records the questions asked and
    // not the lines taken.
    a.OnRecordFetchBytes = [&](TStructRecord&, int, QByteArrayView l, bool& accept) { order << "a"; accept = l.startsWith("x"); };
    b.OnRecordFetchBytes = [&](TStructRecord&, int, QByteArrayView l, bool& accept) { order << "b"; accept = l.startsWith("xy"); };
    // b is attached before a, against the order of declaration, so the expected order can only
    // come from attachment.
    b.SetStructFile(&m_file);
    a.SetStructFile(&m_file);
    a.SetStructFile(&m_file); // once
    ASSERT_EQ(m_file.LinkRecord(), QList<TStructRecord*>({&b, &a}));
    Write("xy\r\nx\r\nz\r\n");
    m_file.Execute();
    // Three lines, each asking b and then a. On "xy" b accepts and a is still asked, so a record
    // type that takes a line does not end the search.
    EXPECT_EQ(order.join(""), QStringLiteral("bababa"));
    // a takes "xy" and "x", b takes "xy" alone, and "z" is left over. One line can thus be stored
    // in two record types, while the file counts it once.
    EXPECT_EQ(a.Count(), 2);
    EXPECT_EQ(b.Count(), 1);
    EXPECT_EQ(LeakedLines(), QStringList({QStringLiteral("3:z")}));
    EXPECT_EQ(m_file.Count(), 3);
}

TEST_F(StructFileTest, RecordTypeWithoutHandlerTakesNothing)
{
    TStructRecord r;
    Attach(r);
    Write("a|b|c|d\r\ne\r\n");
    m_file.Execute();
    // A missing OnRecordFetchBytes means the line is declined, so both lines end up as leaked.
    EXPECT_EQ(r.Count(), 0);
    EXPECT_EQ(m_leaked.Count(), 2);
}

TEST_F(StructFileTest, ExecuteWrapsFailures)
{
    TStructRecord r;
    Attach(r);
    r.OnRecordFetchBytes = [](TStructRecord&, int n, QByteArrayView, bool& accept) {
        // The message holds "%s" and "%d" on purpose: the wrapping must carry the text through
        // unchanged and not treat it as a format.
        if (n == 2) throw Error(QStringLiteral("壞了 100%s %d"));
        accept = true;
    };
    const QString path = Write("a\r\nb\r\nc\r\n");
    try {
        m_file.Execute();
        FAIL() << "no error";
    } catch (const Error& e) {
        // The original message comes first, then a CR, then the sentence that names the data file
        // by its full path.
        EXPECT_EQ(e.message(), QStringLiteral("壞了 100%s %d\r批次載入資料檔:") + path + QStringLiteral("有誤"));
    }
    EXPECT_EQ(r.Count(), 1); // lines stored before the failure stay
}

TEST_F(StructFileTest, NextPropagatesFailuresUnwrapped)
{
    Write("a\r\n");
    m_file.OnLoadingRecordWithBytes = [](TStructFile&, int, QByteArrayView, bool&, bool&) { throw Error(QStringLiteral("x")); };
    // Open raises nothing although the handler throws on any line: lines are read and checked in
    // Next, not in Open.
    m_file.Open();
    ASSERT_TRUE(m_file.Active());
    EXPECT_THROW(
        {
            try {
                m_file.Next();
            } catch (const Error& e) {
                EXPECT_EQ(e.message(), QStringLiteral("x"));
                // The inner catch checks the text, then rethrows so that EXPECT_THROW still sees
                // the exception and its type.
                throw;
            }
        },
        Error);
}

TEST_F(StructFileTest, MissingFileLoadsNothing)
{
    m_file.SetDataFileName(m_dir.filePath(QStringLiteral("absent.C01")));
    // An absent data file counts as a successful load of nothing: the result is true, and the file
    // is not active afterwards.
    EXPECT_TRUE(m_file.Execute());
    EXPECT_FALSE(m_file.Active());
    EXPECT_EQ(m_file.Count(), 0);
    EXPECT_TRUE(m_file.Eof());
    m_file.Next(); // closed: nothing happens
}

TEST_F(StructFileTest, ProgressAndScrollEvents)
{
    Write("a\r\nb\r\nc");
    std::vector<std::pair<int, int>> progress;
    std::vector<int> scrolled;
    m_file.OnDataBytesScroll = [&](TStructFile&, int n, QByteArrayView) { scrolled.push_back(n); };
    // The first argument is the maximum handed back with each progress call. There is one call
    // with step 0 before the lines and one for each line, so three lines give four calls.
    m_file.Execute(3, [&](int max, int step) { progress.emplace_back(max, step); });
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{3, 0}, {3, 1}, {3, 2}, {3, 3}}));
    EXPECT_EQ(scrolled, std::vector<int>({1, 2, 3}));
}

TEST_F(StructFileTest, OpenStateAndNameChange)
{
    const QString first = Write("a\r\nb\r\n");
    m_file.Open();
    m_file.Next();
    EXPECT_TRUE(m_file.Active());
    // One Next after Open gives a count of 1 and the first line as current, so Open has not
    // consumed a line.
    EXPECT_EQ(m_file.Count(), 1);
    EXPECT_EQ(m_file.CurrentRecordBytes(), QByteArray("a"));
    EXPECT_FALSE(m_file.Eof());
    m_file.SetDataFileName(first); // same name: stays open
    EXPECT_TRUE(m_file.Active());
    // A different name closes the file and drops its count, even though no file of that name was
    // written. Setting the name it already has, as above, leaves the reading position alone.
    m_file.SetDataFileName(m_dir.filePath(QStringLiteral("other")));
    EXPECT_FALSE(m_file.Active());
    EXPECT_EQ(m_file.Count(), 0);
}

TEST_F(StructFileTest, FixedLengthRecords)
{
    m_file.SetFileReadMode(fmFixedLength);
    m_file.SetFileRecordLength(4);
    // The ten bytes are cut as 4, 4 and 2. CR and LF are plain data in this mode, and the last
    // piece is returned short, without padding.
    EXPECT_EQ(ReadAll("0123\r\n6789"), Numbered({"0123", "\r\n67", "89"}));
    // A length of 0 makes the whole file one record.
    m_file.SetFileRecordLength(0);
    EXPECT_EQ(ReadAll("whole file"), Numbered({"whole file"}));
}

TEST_F(StructFileTest, ReferencesAreClearedOnDestruction)
{
    // Held by pointer so that the test picks the order of destruction: the collector first, then
    // the file before its record type, and at the end the record type before its file. None of
    // these may leave a dangling pointer on the other side.
    auto file = std::make_unique<TStructFile>();
    auto r = std::make_unique<TStructRecord>();
    auto collector = std::make_unique<TStructRecord>();
    r->SetStructFile(file.get());
    file->SetLeakedRecord(collector.get());
    // One collector serves in both roles, so destroying it has to clear both references.
    file->SetLoadingErrorRecord(collector.get());
    collector.reset();
    EXPECT_EQ(file->LeakedRecord(), nullptr);
    EXPECT_EQ(file->LoadingErrorRecord(), nullptr);
    file.reset();
    EXPECT_EQ(r->StructFile(), nullptr);
    TStructFile other;
    r->SetStructFile(&other);
    r.reset();
    EXPECT_TRUE(other.LinkRecord().isEmpty());
}

// Three card record types routed as a filing routes them: header by its second value,
// 01 and 02 cards by their third.
class FilingRouting : public StructFileTest {
protected:
    void SetUp() override
    {
        // The base SetUp comes first, since it gives m_file the leaked collector that the routing
        // tests read.
        StructFileTest::SetUp();
        aq0.SetFieldDefineText(QStringList{QStringLiteral("[AQ0]"), QStringLiteral("R_01,STRING,8,BAN"),
                                           QStringLiteral("R_02,STRING,7,流水號"), QStringLiteral("A_01,STRING,30,營利事業名稱")});
        // "#R_08" is a commented field line and creates no field. R_09 is therefore the eighth
        // field and R_10 the ninth, whatever their names suggest.
        aq1.SetFieldDefineText(QStringList{QStringLiteral("R_01,STRING,8,BAN"), QStringLiteral("R_02,STRING,7,流水號"),
                                           QStringLiteral("R_03,STRING,1,資料別"), QStringLiteral("R_04,NUMBER,2,項號"),
                                           QStringLiteral("R_05,STRING,50,名稱"), QStringLiteral("R_06,STRING,32,文號"),
                                           QStringLiteral("R_07,NUMBER,3,認股年度(A)"),
                                           QStringLiteral("#R_08,NUMBER,3,認股年度次年起之第5年度(B)"),
                                           QStringLiteral("R_09,STRING,1,符合條例註記"), QStringLiteral("R_10,NUMBER,3,年度")});
        aq2.SetFieldDefineText(QStringList{QStringLiteral("R_01,STRING,8,BAN"), QStringLiteral("R_02,STRING,7,流水號"),
                                           QStringLiteral("R_03,STRING,1,資料別"), QStringLiteral("R_04,NUMBER,2,項號"),
                                           QStringLiteral("R_05,STRING,30,股東姓名")});
        // `index` is the zero-based position after splitting at "|", so 2 means the third value.
        // The table also fixes the attachment order: aq2, aq1, aq0.
        const struct {
            TStructRecord* r;
            int index;
            QByteArray value;
        } routes[] = {{&aq2, 2, "2"}, {&aq1, 2, "1"}, {&aq0, 1, "A000000"}};
        for (const auto& route : routes) {
            route.r->Loaded();
            route.r->SetStructFile(&m_file);
            // Index and value are copied into the handler because `routes` ends with SetUp, while
            // the handlers run later, during the load.
            const int index = route.index;
            const QByteArray value = route.value;
            route.r->OnRecordFetchBytes = [index, value](TStructRecord&, int, QByteArrayView line, bool& accept) {
                const QList<QByteArray> values = line.toByteArray().split('|');
                // The size is checked first because short lines do come in: a line without "|"
                // splits into a single value, and values[2] would be out of range.
                accept = index < values.size() && values[index] == value;
            };
        }
    }

    TStructRecord aq0{QStringLiteral("srPageAQ0")}, aq1{QStringLiteral("srPageAQ1")}, aq2{QStringLiteral("srPageAQ2")};
};

TEST_F(FilingRouting, LastCardWithoutFinalBreakIsReadWhole)
{
    m_file.SetDataFileName(test::DataPath(QStringLiteral("record/filing_no_final_break.C01")));
    m_file.Execute();
    ASSERT_EQ(aq1.Count(), 1);
    aq1.First();
    // R_10 is the last value of a final line without a break, so losing the last byte would show
    // here as "11".
    EXPECT_EQ(aq1.FieldByName(u"R_10").Text(), QStringLiteral("114"));
    EXPECT_EQ(aq1.FieldByName(u"FromLineNo").BeautifyStr(), QStringLiteral("3"));
    // The field is commented out in the layout, so looking it up fails like any unknown name.
    EXPECT_EQ(Message(aq1, u"R_08"), QStringLiteral("找不到欄位名稱:R_08"));
    EXPECT_EQ(aq0.Count(), 1);
    EXPECT_EQ(aq2.Count(), 1);
    EXPECT_EQ(m_leaked.Count(), 0);
}

TEST_F(FilingRouting, LfBreaksGiveTheSameLinesAndNumbers)
{
    m_file.SetDataFileName(test::DataPath(QStringLiteral("record/filing_lf_breaks.C01")));
    // The line break mode is left at its default, which also accepts a lone LF. Lines and numbers
    // must match those of a CR LF file.
    m_file.Execute();
    EXPECT_EQ(m_file.Count(), 3);
    ASSERT_EQ(aq2.Count(), 1);
    aq2.First();
    EXPECT_EQ(aq2.FieldByName(u"R_05").BeautifyStr(), QStringLiteral("王小明"));
    EXPECT_EQ(aq2.FieldByName(u"FromLineNo").BeautifyStr(), QStringLiteral("2"));
    aq0.First();
    EXPECT_EQ(aq0.FieldByName(u"A_01").BeautifyStr(), QStringLiteral("某公司"));
    aq1.First();
    EXPECT_EQ(aq1.FieldByName(u"R_10").Text(), QStringLiteral("114"));
    EXPECT_EQ(m_leaked.Count(), 0);
}

TEST_F(FilingRouting, UnroutableLinesAreLeakedWithTheirNumbers)
{
    Write("12345678|A000000|某公司|A\r\n12345678|0000001| 1|01|x\r\n12345678|0000001|3|01\r\n"
          "1234567800000011\r\n\r\n12345678|0000001|1|01|專利\r\n");
    m_file.Execute();
    EXPECT_EQ(aq0.Count(), 1);
    EXPECT_EQ(aq1.Count(), 1);
    QStringList leaked = LeakedLines();
    EXPECT_EQ(leaked.size(), 4);
    // Keeps the part before the first colon, the line number, as the stored text does not matter
    // here.
    for (QString& l : leaked) l = l.section(u':', 0, 0);
    EXPECT_EQ(leaked, QStringList({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}));
}

TEST_F(FilingRouting, EachLoadDecidesTheDelimitedTestAgain)
{
    Write("no bars\r\n12345678|0000001|1|01|專利\r\n");
    m_file.Execute();
    aq1.First();
    // The first line has no bars, so the whole load is cut by width. R_01 takes "12345678" and
    // R_02 the next seven characters, starting with the bar. The routing handler still splits at
    // "|" itself and so accepts the card.
    EXPECT_EQ(aq1.FieldByName(u"R_02").AsString(), QStringLiteral("|000000")); // stored fixed width
    aq1.Clear();
    m_leaked.Clear();
    Write("12345678|0000001|1|01|專利\r\nno bars\r\n");
    // The same objects load again with the card first, and now the values are split at the bars.
    // The decision belongs to one Execute and is not carried over.
    m_file.Execute();
    aq1.First();
    EXPECT_EQ(aq1.FieldByName(u"R_02").AsString(), QStringLiteral("0000001"));
}

// Loads on two threads at once, each with its own file and record types: one file is
// delimited, the other's first line has no "|" (so its load reads fixed width). Neither
// load may see the other's delimited test.
TEST(ConcurrentLoads, EachLoadKeepsItsOwnDelimitedTest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray delimited, fixed = "no bars on the first line\r\n";
    for (int i = 1; i <= 200; ++i) {
        const QByteArray line = "12345678|" + QByteArray::number(i).rightJustified(7, '0') + "|1|01|專利名稱\r\n";
        delimited += line;
        fixed += line;
    }
    const QString delimitedPath = dir.filePath(QStringLiteral("delimited.C01"));
    const QString fixedPath = dir.filePath(QStringLiteral("fixed.C01"));
    ASSERT_TRUE(test::WriteBytes(delimitedPath, delimited));
    ASSERT_TRUE(test::WriteBytes(fixedPath, fixed));

    // Loads `path` `rounds` times; counts the loads whose cards read other than expected.
    auto run = [](const QString& path, const QString& serial1, const QString& name1, int rounds) {
        // File, card and collector are local to the call, so the two threads share none of them
        // and any mix-up must come from state outside these objects.
        TStructFile file;
        TStructRecord card, leaked;
        card.SetFieldDefineText(QStringList{QStringLiteral("R_01,STRING,8,BAN"), QStringLiteral("R_02,STRING,7,流水號"),
                                            QStringLiteral("R_03,STRING,1,資料別"), QStringLiteral("R_04,NUMBER,2,項號"),
                                            QStringLiteral("R_05,STRING,50,名稱")});
        leaked.SetFieldDefineText(QStringList{QStringLiteral("GARBAGE,STRING,250,無資料接收記錄")});
        card.Loaded();
        leaked.Loaded();
        card.OnRecordFetchBytes = [](TStructRecord&, int, QByteArrayView l, bool& accept) {
            accept = l.startsWith("12345678|");
        };
        card.SetStructFile(&file);
        file.SetLeakedRecord(&leaked);
        file.SetDataFileName(path);
        int wrong = 0;
        for (int round = 0; round < rounds; ++round) {
            // Records pile up over loads, so without clearing, the count would pass 200 from the
            // second round on.
            card.Clear();
            leaked.Clear();
            file.Execute();
            card.First();
            // Mismatches are counted and not asserted here, which leaves the gtest checks to the
            // main thread after both joins.
            if (card.Count() != 200 || card.FieldByName(u"R_02").AsString() != serial1
                || card.FieldByName(u"R_05").BeautifyStr() != name1)
                ++wrong;
        }
        return wrong;
    };
    constexpr int kRounds = 150;
    // Starting at -1 makes a result that was never written differ from 0, the value for no wrong
    // loads.
    std::atomic<int> wrongDelimited{-1}, wrongFixed{-1};
    std::thread a([&] { wrongDelimited = run(delimitedPath, QStringLiteral("0000001"), QStringLiteral("專利名稱"), kRounds); });
    // Cut by width, "12345678|0000001|1|01|專利名稱" gives R_01 "12345678", R_02 "|000000", R_03 "1",
    // R_04 "|1" and R_05 the rest, "|01|專利名稱".
    std::thread b([&] { wrongFixed = run(fixedPath, QStringLiteral("|000000"), QStringLiteral("|01|專利名稱"), kRounds); });
    // Both threads must end before the results are read and before the temporary directory with
    // their input files is removed.
    a.join();
    b.join();
    EXPECT_EQ(wrongDelimited, 0);
    EXPECT_EQ(wrongFixed, 0);
}

} // namespace
