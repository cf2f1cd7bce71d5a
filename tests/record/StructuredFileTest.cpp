// Structured file: line reading, the owner's loading check, routing to record types,
// the collectors, line numbers and the error wrapping of a whole load.
#include "record/StructuredFile.h"
#include "platform/Error.h"
#include "record/EngineSettings.h"
#include "record/RecordType.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

using namespace quillon;

namespace {

// Returns the message of the Error thrown by field(), or a null string when the lookup succeeds,
// so a comparison with the expected text also fails if no error is raised.
QString Message(const RecordType& r, QStringView name)
{
    try {
        r.field(name);
    } catch (const Error& e) {
        return e.message();
    }
    return {};
}

// One line as the loading check received it. The bytes are an own copy, so they can be compared
// after the load has ended.
struct Seen {
    int lineNo;
    QByteArray bytes;
    bool operator==(const Seen& o) const { return lineNo == o.lineNo && bytes == o.bytes; }
};

// Members are destroyed in reverse order: m_file goes first, then its collector m_leaked, then the
// directory holding the data files. Record types local to a test die before the fixture while
// still attached, which relies on the detaching checked in ReferencesAreClearedOnDestruction.
class StructFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // A definition entry reads name, type, width, label. FromLineNo is not defined here, yet
        // the tests can read it from each stored record.
        m_leaked.setFieldDefineText(QStringList{QStringLiteral("GARBAGE,STRING,250,無資料接收記錄")});
        m_leaked.loaded();
        m_file.setLeakedRecord(&m_leaked);
    }
    // The break mode is set through a free function and not on the file object, so a test that
    // switches it would otherwise change how later tests split their lines.
    void TearDown() override { setLineBreakMode(LineBreak::CrLf); }

    // Writes the bytes into the temporary directory and points m_file at them. A second call with
    // the same name overwrites the file while the name stays unchanged; the new content is seen by
    // the next execute().
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("data.C01"))
    {
        const QString path = m_dir.filePath(name);
        // EXPECT and not ASSERT, because the fatal macros return without a value and cannot be
        // used in a function that returns a QString.
        EXPECT_TRUE(test::writeBytes(path, bytes));
        m_file.setDataFileName(path);
        return path;
    }

    // Every line the file reads, as the loading check sees it.
    std::vector<Seen> readAll(const QByteArray& bytes)
    {
        write(bytes);
        std::vector<Seen> seen;
        // The handler leaves both flags as it finds them, so each line is recorded here and then
        // still goes on to the record types or to m_leaked. Callers that count m_leaked over
        // several loads have to clear it in between.
        m_file.onLoadingRecordWithBytes = [&](StructuredFile&, int n, QByteArrayView b, bool&, bool&) {
            seen.push_back({n, b.toByteArray()});
        };
        m_file.execute();
        // The handler refers to the local vector, so it must be gone before this function returns;
        // a later load would write through a dangling reference.
        m_file.onLoadingRecordWithBytes = nullptr;
        return seen;
    }

    // Pairs the expected lines with numbers starting at 1: {"AB", "CD"} becomes {1, "AB"}, {2,
    // "CD"}.
    static std::vector<Seen> numbered(const std::vector<QByteArray>& lines)
    {
        std::vector<Seen> out;
        for (size_t i = 0; i < lines.size(); ++i) out.push_back({int(i + 1), lines[i]});
        return out;
    }

    // A record type of one field, loaded and attached to the file.
    void attach(RecordType& r, const char* fieldLine = "V,STRING,2,v")
    {
        // The definition has to be in place before loaded() is called, and the type is attached
        // once its fields are set up. No fetch handler is installed here; without one the type
        // takes no line.
        r.setFieldDefineText(QStringList{QString::fromUtf8(fieldLine)});
        r.loaded();
        r.setStructFile(&m_file);
    }

    // Lists the collected lines as "number:text", for example "3:E". It walks m_leaked with its
    // own cursor, so the current record is past the end afterwards. An empty line appears as "2:".
    QStringList leakedLines()
    {
        QStringList out;
        for (m_leaked.first(); !m_leaked.atEnd(); m_leaked.next())
            out << m_leaked.field(u"FromLineNo").beautifyStr() + u':' + m_leaked.field(u"GARBAGE").beautifyStr();
        return out;
    }

    QTemporaryDir m_dir;
    RecordType m_leaked{QStringLiteral("srGarbage")};
    StructuredFile m_file{QStringLiteral("sfTest")};
};

// A break closes a line and does not open another, so "AB\r\n" is one line and "\r" is one empty
// line. In "AB\r\r\n" the first CR closes "AB" and the following CR LF is a single break closing
// an empty line.
TEST_F(StructFileTest, LineBreaks)
{
    // The input with an embedded zero byte needs explicit lengths, because building a QByteArray
    // from a plain char pointer stops at the first zero.
    const struct {
        QByteArray bytes;
        std::vector<QByteArray> lines;
    } cases[] = {
        {"AB\r\nCD\r\n", {"AB", "CD"}},
        {"AB\r\nCD", {"AB", "CD"}}, // the last line is read whole
        {"AB\r\nC", {"AB", "C"}},   // also a single byte after the last CR LF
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
        // On failure the input is shown in hex, since CR, LF and zero bytes would be unreadable or
        // cut the message short.
        EXPECT_EQ(readAll(c.bytes), numbered(c.lines)) << c.bytes.toHex().constData();
        EXPECT_TRUE(m_file.atEnd());
        EXPECT_EQ(m_file.count(), int(c.lines.size()));
    }
}

// In this mode LF alone ends a line. A CR is ordinary data, both before the LF ("AB\r") and in the
// middle of a line ("CD\rEF").
TEST_F(StructFileTest, LfModeKeepsTheCr)
{
    setLineBreakMode(LineBreak::Lf);
    EXPECT_EQ(readAll("AB\r\nCD\rEF"), numbered({"AB\r", "CD\rEF"}));
}

// Reference split at CR LF, LF or CR, for comparison with the buffered reader.
std::vector<QByteArray> splitLines(const QByteArray& s)
{
    std::vector<QByteArray> out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == '\n' || s[i] == '\r') {
            out.push_back(s.mid(start, i - start));
            // Skips the LF of a CR LF pair, which would otherwise count as a second break and add
            // an empty line.
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    // The rest after the last break is a line only if it has bytes, so a final break adds no empty
    // line.
    if (start < s.size()) out.push_back(s.mid(start));
    return out;
}

TEST_F(StructFileTest, LinesAcrossBufferBoundaries)
{
    // With 1 MiB as the block, the first input has its CR at offset 1048575 and its LF at 1048576,
    // one on each side of the boundary. A reader that forgot the CR between reads would report an
    // extra empty line.
    const qsizetype block = qsizetype(1) << 20;
    std::vector<QByteArray> inputs = {
        QByteArray(block - 1, 'x') + "\r\nY", // CR LF split over two reads
        QByteArray(block - 1, 'x') + "\rY\r", // lone CR at the end of a read
        QByteArray(block, 'x') + "\n" + QByteArray(3 * block + 7, 'z'), QByteArray(10 * block, 'L'), // 10 MB without any break
    };
    // The fixed seed gives the same garbage on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    // Two of the eight entries are break characters, so the garbage is full of short and empty
    // lines and of CR LF, LF CR and doubled breaks. The zero is listed explicitly; a character
    // array built this way has no terminator, and sizeof gives exactly 8.
    const char alphabet[] = {'a', 'b', '|', '\r', '\n', '\xFF', '\xE4', '\0'};
    for (qsizetype size : {qsizetype(1000), block + 11}) {
        QByteArray garbage(size, Qt::Uninitialized);
        for (char& c : garbage) c = alphabet[rng() % sizeof alphabet];
        inputs.push_back(garbage);
    }
    for (const QByteArray& in : inputs) {
        const std::vector<Seen> seen = readAll(in);
        EXPECT_EQ(seen, numbered(splitLines(in))) << "input of " << in.size() << " bytes";
        // No record type is attached, so every line, empty ones included, must end up in the
        // collector.
        EXPECT_EQ(m_leaked.count(), int(seen.size()));
        // Records accumulate over loads; without this the count of the next input would include
        // the lines of this one.
        m_leaked.clear();
    }
}

// The empty second line must be stored as a record of its own and keep its number, so the third
// line stays number 3. The collector has one field and shows the first delimited value, "A" from
// "A|B|C|D".
TEST_F(StructFileTest, EmptyLineReachesTheLeakedCollector)
{
    write("A|B|C|D\r\n\r\nE|F|G|H\r\n");
    m_file.execute();
    EXPECT_EQ(leakedLines(), QStringList({QStringLiteral("1:A"), QStringLiteral("2:"), QStringLiteral("3:E")}));
    EXPECT_EQ(m_leaked.count(), 3);
}

// A line refused by the loading check goes to the error collector under its original number. It is
// not offered to the record types, does not count in m_file.count() and does not reach m_leaked.
TEST_F(StructFileTest, RefusedLinesGoToTheLoadingErrorCollector)
{
    RecordType errors(QStringLiteral("srErrorLoading"));
    errors.setFieldDefineText(QStringList{QStringLiteral("GARBAGE,STRING,250,x")});
    errors.loaded();
    m_file.setLoadingErrorRecord(&errors);
    RecordType all;
    attach(all, "V,STRING,5,v");
    std::vector<int> offered;
    all.onRecordFetchBytes = [&](RecordType&, int n, QByteArrayView, bool& accept) {
        offered.push_back(n);
        accept = true;
    };
    write("l1\r\nl2\r\nl3\r\nl4\r\nl5\r\n");
    m_file.onLoadingRecordWithBytes = [&](StructuredFile&, int n, QByteArrayView, bool& accept, bool&) { accept = n != 3; };
    m_file.execute();
    EXPECT_EQ(offered, std::vector<int>({1, 2, 4, 5}));
    EXPECT_EQ(m_file.count(), 4);
    ASSERT_EQ(errors.count(), 1);
    errors.first();
    EXPECT_EQ(errors.field(u"FromLineNo").beautifyStr(), QStringLiteral("3"));
    EXPECT_EQ(m_leaked.count(), 0);
}

// The line on which stop is set is itself not stored: stopping at 71 leaves 70 records. Stopping
// is not a failure, so execute() returns true, but the file ends closed with a count of 0, unlike
// a load that runs to its end and keeps its count.
TEST_F(StructFileTest, StopRequestEndsTheLoad)
{
    QByteArray bytes;
    for (int i = 1; i <= 100; ++i) bytes += "line " + QByteArray::number(i) + "\r\n";
    write(bytes);
    m_file.onLoadingRecordWithBytes = [](StructuredFile&, int n, QByteArrayView, bool&, bool& stop) { stop = n == 71; };
    EXPECT_TRUE(m_file.execute());
    EXPECT_EQ(m_leaked.count(), 70);
    m_leaked.last();
    EXPECT_EQ(m_leaked.field(u"FromLineNo").beautifyStr(), QStringLiteral("70"));
    EXPECT_EQ(m_file.count(), 0);
    EXPECT_FALSE(m_file.active());
}

// Acceptance by one type does not end the search: both are asked for each of the three lines,
// giving "ba" three times. "xy" is stored in both types, "x" in a, and "z", which nobody accepts,
// is leaked.
TEST_F(StructFileTest, EveryRecordTypeIsAskedInAttachmentOrder)
{
    RecordType a(QStringLiteral("a")), b(QStringLiteral("b"));
    for (RecordType* r : {&a, &b}) {
        r->setFieldDefineText(QStringList{QStringLiteral("V,STRING,2,v")});
        r->loaded();
    }
    QStringList order;
    a.onRecordFetchBytes = [&](RecordType&, int, QByteArrayView l, bool& accept) {
        order << "a";
        accept = l.startsWith("x");
    };
    b.onRecordFetchBytes = [&](RecordType&, int, QByteArrayView l, bool& accept) {
        order << "b";
        accept = l.startsWith("xy");
    };
    // Attached in the reverse of the declaration order, so the expected "ba" can come only from
    // the order of attachment.
    b.setStructFile(&m_file);
    a.setStructFile(&m_file);
    a.setStructFile(&m_file); // once
    ASSERT_EQ(m_file.linkRecord(), QList<RecordType*>({&b, &a}));
    write("xy\r\nx\r\nz\r\n");
    m_file.execute();
    EXPECT_EQ(order.join(""), QStringLiteral("bababa"));
    EXPECT_EQ(a.count(), 2);
    EXPECT_EQ(b.count(), 1);
    EXPECT_EQ(leakedLines(), QStringList({QStringLiteral("3:z")}));
    // Counts lines read and not records stored: "xy" was stored twice but counts once.
    EXPECT_EQ(m_file.count(), 3);
}

// A type without a fetch handler accepts nothing by default, so both lines fall through to the
// leaked collector.
TEST_F(StructFileTest, RecordTypeWithoutHandlerTakesNothing)
{
    RecordType r;
    attach(r);
    write("a|b|c|d\r\ne\r\n");
    m_file.execute();
    EXPECT_EQ(r.count(), 0);
    EXPECT_EQ(m_leaked.count(), 2);
}

TEST_F(StructFileTest, ExecuteWrapsFailures)
{
    RecordType r;
    attach(r);
    r.onRecordFetchBytes = [](RecordType&, int n, QByteArrayView, bool& accept) {
        // The percent signs check that the message is passed on as plain text and is not taken for
        // a format string when execute() wraps it.
        if (n == 2) throw Error(QStringLiteral("壞了 100%s %d"));
        accept = true;
    };
    const QString path = write("a\r\nb\r\nc\r\n");
    try {
        m_file.execute();
        FAIL() << "no error";
    } catch (const Error& e) {
        // The wrapped message is the original text, a CR, and then a sentence naming the data
        // file.
        EXPECT_EQ(e.message(), QStringLiteral("壞了 100%s %d\r批次載入資料檔:") + path + QStringLiteral("有誤"));
    }
    EXPECT_EQ(r.count(), 1); // lines stored before the failure stay
}

// The wrapping belongs to execute(). A caller stepping with next() gets the handler's own message
// unchanged.
TEST_F(StructFileTest, NextPropagatesFailuresUnwrapped)
{
    write("a\r\n");
    m_file.onLoadingRecordWithBytes = [](StructuredFile&, int, QByteArrayView, bool&, bool&) {
        throw Error(QStringLiteral("x"));
    };
    // open() must not hand out a line yet, because the handler would then throw here, outside
    // EXPECT_THROW.
    m_file.open();
    ASSERT_TRUE(m_file.active());
    EXPECT_THROW(
        {
            try {
                m_file.next();
            } catch (const Error& e) {
                EXPECT_EQ(e.message(), QStringLiteral("x"));
                // Rethrown so that EXPECT_THROW still sees the exception after its message has
                // been checked.
                throw;
            }
        },
        Error);
}

// An absent file is not an error: execute() returns true, and the file stays closed, at its end
// and with no lines.
TEST_F(StructFileTest, MissingFileLoadsNothing)
{
    m_file.setDataFileName(m_dir.filePath(QStringLiteral("absent.C01")));
    EXPECT_TRUE(m_file.execute());
    EXPECT_FALSE(m_file.active());
    EXPECT_EQ(m_file.count(), 0);
    EXPECT_TRUE(m_file.atEnd());
    m_file.next(); // closed: nothing happens
}

// The first argument of execute() comes back as the maximum in each progress call. Progress starts
// with step 0 and then advances by one per line, so three lines give four calls; the last line
// counts although it has no break.
TEST_F(StructFileTest, ProgressAndScrollEvents)
{
    write("a\r\nb\r\nc");
    std::vector<std::pair<int, int>> progress;
    std::vector<int> scrolled;
    m_file.onDataBytesScroll = [&](StructuredFile&, int n, QByteArrayView) { scrolled.push_back(n); };
    m_file.execute(3, [&](int max, int step) { progress.emplace_back(max, step); });
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{3, 0}, {3, 1}, {3, 2}, {3, 3}}));
    EXPECT_EQ(scrolled, std::vector<int>({1, 2, 3}));
}

// Setting the name already in use leaves the reading position alone, while a different name closes
// the file and resets the count. The new name need not exist, as nothing is opened by setting it.
TEST_F(StructFileTest, OpenStateAndNameChange)
{
    const QString first = write("a\r\nb\r\n");
    m_file.open();
    m_file.next();
    EXPECT_TRUE(m_file.active());
    EXPECT_EQ(m_file.count(), 1);
    EXPECT_EQ(m_file.currentRecordBytes(), QByteArray("a"));
    EXPECT_FALSE(m_file.atEnd());
    m_file.setDataFileName(first); // same name: stays open
    EXPECT_TRUE(m_file.active());
    m_file.setDataFileName(m_dir.filePath(QStringLiteral("other")));
    EXPECT_FALSE(m_file.active());
    EXPECT_EQ(m_file.count(), 0);
}

// Breaks are plain data in this mode. The ten bytes split at offsets 4 and 8, and the last record
// keeps the two bytes that are left. A record length of 0 makes the whole file one record.
TEST_F(StructFileTest, FixedLengthRecords)
{
    m_file.setFileReadMode(ReadMode::FixedLength);
    m_file.setFileRecordLength(4);
    EXPECT_EQ(readAll("0123\r\n6789"), numbered({"0123", "\r\n67", "89"}));
    m_file.setFileRecordLength(0);
    EXPECT_EQ(readAll("whole file"), numbered({"whole file"}));
}

// Each side of a link may die first. The collector clears both roles it holds in the file, the
// file clears the pointer in its record type, and the record type removes itself from the file's
// list.
TEST_F(StructFileTest, ReferencesAreClearedOnDestruction)
{
    auto file = std::make_unique<StructuredFile>();
    auto r = std::make_unique<RecordType>();
    auto collector = std::make_unique<RecordType>();
    r->setStructFile(file.get());
    file->setLeakedRecord(collector.get());
    file->setLoadingErrorRecord(collector.get());
    collector.reset();
    EXPECT_EQ(file->leakedRecord(), nullptr);
    EXPECT_EQ(file->loadingErrorRecord(), nullptr);
    file.reset();
    EXPECT_EQ(r->structFile(), nullptr);
    StructuredFile other;
    r->setStructFile(&other);
    r.reset();
    EXPECT_TRUE(other.linkRecord().isEmpty());
}

// Three card record types routed as a filing routes them: header by its second value,
// 01 and 02 cards by their third.
class FilingRouting : public StructFileTest {
protected:
    void SetUp() override
    {
        // The base set-up must run as well, since it prepares m_leaked and connects it to m_file.
        StructFileTest::SetUp();
        aq0.setFieldDefineText(QStringList{QStringLiteral("[AQ0]"), QStringLiteral("R_01,STRING,8,BAN"),
                                           QStringLiteral("R_02,STRING,7,流水號"),
                                           QStringLiteral("A_01,STRING,30,營利事業名稱")});
        // The entry with the leading # does not yield a field R_08; looking that name up is
        // expected to fail in LastCardWithoutFinalBreakIsReadWhole.
        aq1.setFieldDefineText(QStringList{
            QStringLiteral("R_01,STRING,8,BAN"), QStringLiteral("R_02,STRING,7,流水號"), QStringLiteral("R_03,STRING,1,資料別"),
            QStringLiteral("R_04,NUMBER,2,項號"), QStringLiteral("R_05,STRING,50,名稱"), QStringLiteral("R_06,STRING,32,文號"),
            QStringLiteral("R_07,NUMBER,3,認股年度(A)"), QStringLiteral("#R_08,NUMBER,3,認股年度次年起之第5年度(B)"),
            QStringLiteral("R_09,STRING,1,符合條例註記"), QStringLiteral("R_10,NUMBER,3,年度")});
        aq2.setFieldDefineText(QStringList{QStringLiteral("R_01,STRING,8,BAN"), QStringLiteral("R_02,STRING,7,流水號"),
                                           QStringLiteral("R_03,STRING,1,資料別"), QStringLiteral("R_04,NUMBER,2,項號"),
                                           QStringLiteral("R_05,STRING,30,股東姓名")});
        const struct {
            RecordType* r;
            int index;
            QByteArray value;
        } routes[] = {{&aq2, 2, "2"}, {&aq1, 2, "1"}, {&aq0, 1, "A000000"}};
        for (const auto& route : routes) {
            route.r->loaded();
            route.r->setStructFile(&m_file);
            // Copied into locals and captured by value, because the handlers run during later
            // loads, when the routes table of this function no longer exists.
            const int index = route.index;
            const QByteArray value = route.value;
            route.r->onRecordFetchBytes = [index, value](RecordType&, int, QByteArrayView line, bool& accept) {
                const QList<QByteArray> values = line.toByteArray().split('|');
                // The index is zero-based, so 2 is the third value. The size check refuses lines
                // with too few values before they are indexed; an empty line splits into one empty
                // value. The comparison is exact, so " 1" is not "1".
                accept = index < values.size() && values[index] == value;
            };
        }
    }

    RecordType aq0{QStringLiteral("srPageAQ0")}, aq1{QStringLiteral("srPageAQ1")}, aq2{QStringLiteral("srPageAQ2")};
};

TEST_F(FilingRouting, LastCardWithoutFinalBreakIsReadWhole)
{
    m_file.setDataFileName(test::dataPath(QStringLiteral("record/filing_no_final_break.C01")));
    m_file.execute();
    ASSERT_EQ(aq1.count(), 1);
    aq1.first();
    // R_10 is the last value of the unterminated line; a reader dropping its final byte would give
    // "11".
    EXPECT_EQ(aq1.field(u"R_10").text(), QStringLiteral("114"));
    EXPECT_EQ(aq1.field(u"FromLineNo").beautifyStr(), QStringLiteral("3"));
    EXPECT_EQ(Message(aq1, u"R_08"), QStringLiteral("找不到欄位名稱:R_08"));
    EXPECT_EQ(aq0.count(), 1);
    EXPECT_EQ(aq2.count(), 1);
    EXPECT_EQ(m_leaked.count(), 0);
}

TEST_F(FilingRouting, LfBreaksGiveTheSameLinesAndNumbers)
{
    m_file.setDataFileName(test::dataPath(QStringLiteral("record/filing_lf_breaks.C01")));
    m_file.execute();
    EXPECT_EQ(m_file.count(), 3);
    ASSERT_EQ(aq2.count(), 1);
    aq2.first();
    EXPECT_EQ(aq2.field(u"R_05").beautifyStr(), QStringLiteral("王小明"));
    EXPECT_EQ(aq2.field(u"FromLineNo").beautifyStr(), QStringLiteral("2"));
    aq0.first();
    EXPECT_EQ(aq0.field(u"A_01").beautifyStr(), QStringLiteral("某公司"));
    aq1.first();
    EXPECT_EQ(aq1.field(u"R_10").text(), QStringLiteral("114"));
    EXPECT_EQ(m_leaked.count(), 0);
}

TEST_F(FilingRouting, UnroutableLinesAreLeakedWithTheirNumbers)
{
    write("12345678|A000000|某公司|A\r\n12345678|0000001| 1|01|x\r\n12345678|0000001|3|01\r\n"
          "1234567800000011\r\n\r\n12345678|0000001|1|01|專利\r\n");
    m_file.execute();
    EXPECT_EQ(aq0.count(), 1);
    EXPECT_EQ(aq1.count(), 1);
    QStringList leaked = leakedLines();
    EXPECT_EQ(leaked.size(), 4);
    // Keeps the part before the first colon, which is the line number.
    for (QString& l : leaked) l = l.section(u':', 0, 0);
    EXPECT_EQ(leaked, QStringList({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}));
}

// The first line of a load decides for all of its lines. Without a bar there, the card is cut by
// width: R_01 takes bytes 0 to 7 and R_02 bytes 8 to 14, which is "|000000". Routing still works
// because the handler splits the line itself.
TEST_F(FilingRouting, EachLoadDecidesTheDelimitedTestAgain)
{
    write("no bars\r\n12345678|0000001|1|01|專利\r\n");
    m_file.execute();
    aq1.first();
    EXPECT_EQ(aq1.field(u"R_02").asString(), QStringLiteral("|000000")); // stored fixed width
    // Cleared so that first() below lands on the card of the second load and not on the one stored
    // before.
    aq1.clear();
    m_leaked.clear();
    write("12345678|0000001|1|01|專利\r\nno bars\r\n");
    m_file.execute();
    aq1.first();
    EXPECT_EQ(aq1.field(u"R_02").asString(), QStringLiteral("0000001"));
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
        // The fixed-width file holds the same cards, so both loads must store 200 of them; its
        // additional first line fails the prefix test and is leaked.
        const QByteArray line = "12345678|" + QByteArray::number(i).rightJustified(7, '0') + "|1|01|專利名稱\r\n";
        delimited += line;
        fixed += line;
    }
    const QString delimitedPath = dir.filePath(QStringLiteral("delimited.C01"));
    const QString fixedPath = dir.filePath(QStringLiteral("fixed.C01"));
    ASSERT_TRUE(test::writeBytes(delimitedPath, delimited));
    ASSERT_TRUE(test::writeBytes(fixedPath, fixed));

    // Loads `path` `rounds` times; counts the loads whose cards read other than expected.
    auto run = [](const QString& path, const QString& serial1, const QString& name1, int rounds) {
        StructuredFile file;
        RecordType card, leaked;
        card.setFieldDefineText(QStringList{QStringLiteral("R_01,STRING,8,BAN"), QStringLiteral("R_02,STRING,7,流水號"),
                                            QStringLiteral("R_03,STRING,1,資料別"), QStringLiteral("R_04,NUMBER,2,項號"),
                                            QStringLiteral("R_05,STRING,50,名稱")});
        leaked.setFieldDefineText(QStringList{QStringLiteral("GARBAGE,STRING,250,無資料接收記錄")});
        card.loaded();
        leaked.loaded();
        card.onRecordFetchBytes = [](RecordType&, int, QByteArrayView l, bool& accept) { accept = l.startsWith("12345678|"); };
        card.setStructFile(&file);
        file.setLeakedRecord(&leaked);
        file.setDataFileName(path);
        int wrong = 0;
        for (int round = 0; round < rounds; ++round) {
            card.clear();
            leaked.clear();
            file.execute();
            card.first();
            // Mismatches are counted here and checked on the main thread after the join. The first
            // card is enough to tell the modes apart, since cutting by width shifts each field
            // after R_01.
            if (card.count() != 200 || card.field(u"R_02").asString() != serial1 || card.field(u"R_05").beautifyStr() != name1)
                ++wrong;
        }
        return wrong;
    };
    constexpr int kRounds = 150;
    // Starting at -1 keeps a result that was not written from passing as zero mismatches.
    std::atomic<int> wrongDelimited{-1}, wrongFixed{-1};
    std::thread a([&] { wrongDelimited = run(delimitedPath, QStringLiteral("0000001"), QStringLiteral("專利名稱"), kRounds); });
    // By width, R_03 takes byte 15, R_04 bytes 16 and 17, and R_05 starts at byte 18, on the bar
    // before "01".
    std::thread b([&] { wrongFixed = run(fixedPath, QStringLiteral("|000000"), QStringLiteral("|01|專利名稱"), kRounds); });
    a.join();
    b.join();
    EXPECT_EQ(wrongDelimited, 0);
    EXPECT_EQ(wrongFixed, 0);
}

// Lines read in place from bytes in memory are stored as they are when read from a file,
// and the records stay readable after the caller and the structured file have let the bytes
// go: the record types hold on to them until they are cleared.
TEST(StructuredFileBytes, InPlaceRecordsEqualTheFilesAndOutliveTheBytes)
{
    QTemporaryDir dir;
    std::mt19937 rng(7);
    QByteArray bytes;
    const char* breaks[] = {"\r\n", "\n", "\r"};
    // Each line starts with a digit, so a lone CR is not followed by an LF and the random breaks
    // cannot merge. About half of the lines carry the prefix that the card type accepts; the rest
    // are leaked.
    for (int n = 0; n < 3000; ++n) {
        QByteArray line = rng() % 2 ? "12345678|" : "87654321|";
        line += QByteArray::number(n) + "|" + QByteArray(int(rng() % 40), 'a' + char(n % 26));
        if (n % 17 == 0) line += "中文\xff"; // broken UTF-8 is repaired in the stored copy
        bytes += line + breaks[rng() % 3];
    }
    const QString path = dir.filePath(QStringLiteral("data.C01"));
    ASSERT_TRUE(test::writeBytes(path, bytes));

    // Both loads use this same set-up, so a difference in their records can come only from how the
    // bytes were supplied.
    struct Load {
        StructuredFile file;
        RecordType card, leaked;
        Load()
        {
            card.setFieldDefineText(QStringList{QStringLiteral("R_01,STRING,8,BAN"), QStringLiteral("R_02,STRING,7,n"),
                                                QStringLiteral("R_03,STRING,50,v")});
            leaked.setFieldDefineText(QStringList{QStringLiteral("GARBAGE,STRING,250,無資料接收記錄")});
            card.loaded();
            leaked.loaded();
            card.onRecordFetchBytes = [](RecordType&, int, QByteArrayView l, bool& accept) {
                accept = l.startsWith("12345678|");
            };
            card.setStructFile(&file);
            file.setLeakedRecord(&leaked);
        }
        // Joins line number, raw record bytes and first field of each record, so one list
        // comparison covers order, numbering and content.
        QList<QByteArray> records(RecordType& r)
        {
            QList<QByteArray> out;
            for (r.first(); !r.atEnd(); r.next())
                out << QByteArray::number(r.currentLineNo()) + ":" + r.currentRecordBytes() + ":" + r.fields().first()->asBytes();
            return out;
        }
    };
    Load fromFile;
    fromFile.file.setDataFileName(path);
    fromFile.file.execute();
    Load inPlace;
    {
        QByteArray copy = bytes;
        inPlace.file.setDataBytes(copy, path);
        inPlace.file.execute();
        copy.fill('#'); // the caller's copy changes: the records keep the bytes they were read from
    }
    // Changing the name makes the file let go of its data. This has to come before the records are
    // read, or the test would not show that they live on without it.
    inPlace.file.setDataFileName(QString());
    // Guards against two empty lists comparing equal; roughly 1500 of the 3000 lines are expected
    // here.
    ASSERT_GT(fromFile.card.count(), 1000);
    EXPECT_EQ(inPlace.records(inPlace.card), fromFile.records(fromFile.card));
    EXPECT_EQ(inPlace.records(inPlace.leaked), fromFile.records(fromFile.leaked));
}

} // namespace
