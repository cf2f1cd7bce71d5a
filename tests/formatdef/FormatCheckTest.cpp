// The line-by-line format check against the embedded document and a few small documents.
#include "formatdef/FormatCheck.h"
#include "FormatdefTesting.h"
#include "formatdef/Definitions.h"
#include "formatdef/FieldSplitter.h"
#include "platform/Bytes.h"
#include "platform/Error.h"
#include "support/TestFiles.h"

#include <QLoggingCategory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

using namespace quillon;
using namespace quillon::test;

namespace {

// Stands once before the messages about structure and length, however many follow.
const QString kHeader = QString::fromUtf8("錯誤代號0018 資料型態檢查不符:\r\n");
// Opens the separate part for values of the wrong kind. When both parts are present, this one
// comes second.
const QString kValueHeader = QString::fromUtf8("【00】   格式檢查錯誤\r\n");
// The line of 70 underscores closes the part about values.
const QString kRule = QString(70, u'_') + "\r\n";

// The document stays owned by the definitions module; callers only borrow the pointer.
const QJsonObject* embedded()
{
    return embeddedDefinitions().get();
}

// What one check gave back. The code starts at -1 so that a check that never finished cannot pass
// for the clean result 0, and the number of calls shows whether the report came in one piece.
struct Outcome {
    int code = -1;
    int calls = 0;
    QString text;
};

// Runs one check in memory and catches its report. The defaults are those of an ordinary filing:
// value checks on, the C00 selector, the embedded document and the normal piece size.
Outcome check(const QByteArray& bytes, bool checkFields = true, QStringView selector = kC00Selector,
              const QJsonObject* definitions = embedded(), qsizetype pieceSize = FormatCheckOptions().pieceSize)
{
    Outcome out;
    const FormatCheckOptions options{.checkFields = checkFields, .tableSelector = selector, .pieceSize = pieceSize};
    out.code = checkTextFormatBytes(bytes, definitions, options, [&](const QString& text) {
        ++out.calls;
        // The text is replaced and not appended, so a second call would hide the first. That is
        // why the calls are counted.
        out.text = text;
    });
    return out;
}

// Works on its own copy, so the lists shared by several cases stay unchanged. The index counts
// from 0 while the reports count from 1: index 2 appears there as field 3.
QStringList with(QStringList fields, int index, const QString& value)
{
    fields[index] = value;
    return fields;
}

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

TEST(FieldSplitter, Fields)
{
    struct Case {
        const char* line;
        QStringList want;
    };
    // An empty line has no fields at all, while a single separator already makes two empty ones.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a|b", {"a", "b"}},
        {"a||b", {"a", "", "b"}},
        {"a|", {"a", ""}},
        {"|", {"", ""}},
        {" a | b ", {" a ", " b "}},
        // Quotes are ordinary characters: every '|' splits, as in the record engine.
        {"a|\"b|c\"|d", {"a", "\"b", "c\"", "d"}},
        {"\"x\"\"y\"", {"\"x\"\"y\""}},
        {"\"x\"tail|z", {"\"x\"tail", "z"}},
        {"\"open|to end", {"\"open", "to end"}},
        {"\"q\"|", {"\"q\"", ""}},
        {"a\"b|c", {"a\"b", "c"}},
    };
    // One splitter serves all the cases, so anything left over from an earlier line would show up
    // in a later one.
    FieldSplitter splitter;
    for (const Case& c : cases) {
        const QString line = QString::fromLatin1(c.line);
        QStringList got;
        // The fields are views, so they are turned into strings of their own while the line still
        // exists.
        for (QStringView f : splitter.split(line)) got.append(f.toString());
        EXPECT_EQ(got, c.want) << c.line;
    }
}

TEST(ForEachLine, BreaksAndNumbers)
{
    struct Case {
        const char* text;
        QStringList want;
    };
    // A break ends a line and does not start another, so "a\r\n" is one line. CR LF counts as one
    // break, but LF CR counts as two with an empty line between them.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\n\n", {"", ""}},
        {"a\n\r", {"a", ""}},
    };
    for (const Case& c : cases) {
        QStringList got;
        qsizetype expectNumber = 0;
        forEachLine(QString::fromLatin1(c.text), [&](qsizetype n, QStringView line) {
            // Numbers start at 1 and rise by one, and empty lines are counted too; the reports
            // depend on this.
            EXPECT_EQ(n, ++expectNumber);
            got.append(line.toString());
        });
        EXPECT_EQ(got, c.want) << c.text;
    }
}

TEST(CheckTextFormat, ResultsAndReports)
{
    const QStringList header = headerFields(), right = rightFields(), holder = holderFields();
    QStringList rightShort = right;
    // Leaves 8 fields where the definition has 9, which is the fault that several cases below
    // reuse.
    rightShort.removeLast();
    struct Case {
        const char* what;
        QByteArray file;
        bool checkFields;
        int code;
        QString text;
    };
    // In these cases 0 means nothing found, 1 a wrong number of fields, 2 a value too long, 3 no
    // matching table and 5 a value of the wrong kind. A length fault and a value fault are
    // reported together with code 2, while a structural fault drops the value part even when the
    // bad value stands on an earlier line. Turning the checks off silences lengths and values, but
    // not the field count. As an example, "12345678901.5" has 13 characters and fits the length of
    // 15, yet its 11 integer digits exceed the 10 allowed.
    const Case cases[] = {
        {"empty file", "", true, 0, ""},
        {"clean filing", filing({header, right, holder, holder}), true, 0, ""},
        {"field count", filing({header, rightShort}), true, 1,
         kHeader + U("第2行, 表號: C01, 流水號: 0000001: 欄位個數為:8, 與定義的9個欄位相異\r\n")},
        {"short serial", filing({with(header, 1, "A00000")}), true, 3,
         kHeader + U("第1行, 表號: C00, 流水號: A00000 流水號位數不足\r\n")
             + U("第1行, 表號: C00, 流水號: A00000 無此表定義\r\n")},
        {"field 3 decides the table", filing({with(header, 2, "1")}), true, 1,
         kHeader + U("第1行, 表號: C01, 流水號: A000000: 欄位個數為:13, 與定義的9個欄位相異\r\n")},
        {"empty line", QByteArray(filing({header}) + "\r\n" + filing({right})), true, 3,
         kHeader + U("第2行, 表號, 流水號無此表定義\r\n")},
        {"two fields", "12345678|A000000\r\n", true, 3, kHeader + U("第1行, 表號, 流水號無此表定義\r\n")},
        {"exact length", filing({with(header, 2, QString(30, u'名'))}), true, 0, ""},
        {"one too long", filing({with(header, 2, QString(31, u'名'))}), true, 2,
         kHeader + U("第1行, 表號: C00, 流水號: A000000的第3欄位長度為:31, 比定義的長度30長\r\n")},
        {"too long, checks off", filing({with(header, 2, QString(31, u'名')), with(holder, 7, "1.23456")}), false, 0, ""},
        {"field count, checks off", filing({rightShort}), false, 1,
         kHeader + U("第1行, 表號: C01, 流水號: 0000001: 欄位個數為:8, 與定義的9個欄位相異\r\n")},
        {"price decimals", filing({header, right, with(holder, 7, "1.23456")}), true, 5,
         kValueHeader
             + U("         "
                 "媒體檔第3行的第8欄位定義應為數字，其整數長度應小於或等於10，而小數的長度應小於或等於4，【1."
                 "23456】並未在定義範圍之內\r\n")
             + kRule},
        {"worked message", filing({header, right, holder, with(holder, 7, "12345678901.5")}), true, 5,
         kValueHeader
             + U("         "
                 "媒體檔第4行的第8欄位定義應為數字，其整數長度應小於或等於10，而小數的長度應小於或等於4，【12345678901."
                 "5】並未在定義範圍之內\r\n")
             + kRule},
        {"too long and a value", filing({with(holder, 7, "12345678901.5555")}), true, 2,
         kHeader + U("第1行, 表號: C02, 流水號: 0000002的第8欄位長度為:16, 比定義的長度15長\r\n") + kValueHeader
             + U("         "
                 "媒體檔第1行的第8欄位定義應為數字，其整數長度應小於或等於10，而小數的長度應小於或等於4，【12345678901."
                 "5555】並未在定義範圍之內\r\n")
             + kRule},
        {"structure drops values", filing({with(holder, 7, "1.23456"), rightShort}), true, 1,
         kHeader + U("第2行, 表號: C01, 流水號: 0000001: 欄位個數為:8, 與定義的9個欄位相異\r\n")},
        {"BOM is skipped", QByteArray("\xEF\xBB\xBF") + filing({header}), true, 0, ""},
        {"LF and CR lines", header.join(u'|').toUtf8() + "\n" + right.join(u'|').toUtf8() + "\r" + rightShort.join(u'|').toUtf8(),
         true, 1, kHeader + U("第3行, 表號: C01, 流水號: 0000001: 欄位個數為:8, 與定義的9個欄位相異\r\n")},
    };
    for (const Case& c : cases) {
        const Outcome got = check(c.file, c.checkFields);
        EXPECT_EQ(got.code, c.code) << c.what;
        EXPECT_EQ(got.text, c.text) << c.what;
        // A clean file must not call back at all, not even with an empty text.
        EXPECT_EQ(got.calls, c.text.isEmpty() ? 0 : 1) << c.what;
    }
}

TEST(CheckTextFormat, Selectors)
{
    struct Case {
        const char* line;
        const char16_t* selector;
        int code;
        const char* text;
    };
    // A plain selector such as C01 fixes the table, and the second field is the serial. With X00
    // the third field picks the table: 1 gives X01, 2 gives X02, and 3 leaves X00. With an empty
    // selector the line names its own table in the second field and the serial moves to the third.
    const Case cases[] = {
        {"12345678|0000001|1|01|n|d|113|1|114", u"C01", 0, ""},
        {"12345678|0000001|1|01|n|d|113|1|114", u"C02", 1,
         "第1行, 表號: C02, 流水號: 0000001: 欄位個數為:9, 與定義的18個欄位相異"},
        {"12345678|0000001|1", u"X00", 3, "第1行, 表號: X01, 流水號: 0000001 無此表定義"},
        {"12345678|0000001|2", u"X00", 3, "第1行, 表號: X02, 流水號: 0000001 無此表定義"},
        {"12345678|0000001|3", u"X00", 3, "第1行, 表號: X00, 流水號: 0000001 無此表定義"},
        {"12345678|C01|1|01|n|d|113|1|114", u"", 0, ""},
        {"12345678|C00|0001|x", u"", 3, "第1行, 表號: C00, 流水號: 0001 無此表定義"},
        {"12345678|ZZZ|0001", u"", 3, "第1行, 表號: ZZZ, 流水號: 0001 無此表定義"},
    };
    for (const Case& c : cases) {
        const Outcome got = check(QByteArray(c.line) + "\r\n", true, QString::fromUtf16(c.selector));
        EXPECT_EQ(got.code, c.code) << c.line;
        // The table lists only the message itself; the header and the closing break are added
        // here, and an empty message stands for no report.
        EXPECT_EQ(got.text, *c.text ? kHeader + U(c.text) + "\r\n" : QString()) << c.line;
    }
}

TEST(CheckTextFormat, ConstraintsOfADocument)
{
    // One table "T01" read with the empty selector: ban|T01|serial|value.
    const auto doc = parseDefinitions(R"({"tableDefinitions":{"T01":{"subTableWithSerialNo":true,"subTables":{
        "serialNo":{"definitions":{"1":{"length":8},"2":{"length":3},"3":{"length":4},
          "4":{"length":9,"constraint":["NUMBER","INTRANGE"],"range":"1..50","decdefinition":"3.2"},
          "5":{"length":9,"constraint":["INTEGER","ASCII"]}}}}}}})");
    ASSERT_TRUE(doc.has_value());
    struct Case {
        const char* line;
        int code;
        const char* message;
    };
    // Field 4 has two constraints, tried in order: "x" fails as a number and gets that message
    // alone, while 51 is a number but lies outside 1 to 50. In the last case the digit is a
    // full-width one, which would fail the ASCII check too if that check were reached.
    const Case cases[] = {
        {"1|T01|0001|7|-1", 0, ""},
        {"1|T01|0001|x|1", 5, "         媒體檔第1行的第4欄位定義應為數字，【x】當中包含非數字之字元"},
        {"1|T01|0001|51|1", 5, "         媒體檔第1行的第4欄位定義應為數字，並介於1到50之間，【51】並未在定義範圍之內"},
        // An INTEGER failure has no message and stops the field's checks: the check passes.
        {"1|T01|0001|7|１.5", 0, ""},
    };
    for (const Case& c : cases) {
        const Outcome got = check(QByteArray(c.line) + "\r\n", true, u"", &*doc);
        EXPECT_EQ(got.code, c.code) << c.line;
        EXPECT_EQ(got.text, *c.message ? kValueHeader + U(c.message) + "\r\n" + kRule : QString()) << c.line;
    }
}

TEST(CheckTextFormat, DocumentErrorsEndTheCheckAfterReporting)
{
    struct Case {
        const char* what;
        const char* json;
        const char* lines;
        const char* error;
        QString reported;
    };
    const Case cases[] = {
        {"no tableDefinitions", R"({"x":1})", "1|T01|0001\r\n", "JSON member \"tableDefinitions\" not found", ""},
        {"no subTableWithSerialNo", R"({"tableDefinitions":{"T01":{"subTables":{}}}})", "1|T01|0001\r\n",
         "JSON member \"subTableWithSerialNo\" not found", ""},
        {"no generic card", R"({"tableDefinitions":{"T01":{"subTableWithSerialNo":true,"subTables":{"0001":{}}}}})",
         "1|T01|0002\r\n", "JSON member \"serialNo\" not found", ""},
        {"no definitions", R"({"tableDefinitions":{"T01":{"subTableWithSerialNo":false,"subTables":{"0001":{}}}}})",
         "1|T01|0001\r\n", "JSON member \"definitions\" not found", ""},
        {"no length after a layout error",
         R"({"tableDefinitions":{"T01":{"subTableWithSerialNo":false,"subTables":{"0001":{"definitions":{"1":{},"2":{},"3":{}}}}}}})",
         "1|T02|0001\r\n1|T01|0001\r\n", "JSON member \"length\" not found",
         kHeader + U("第1行, 表號: T02, 流水號: 0001 無此表定義\r\n")},
        {"range of the wrong type",
         R"({"tableDefinitions":{"T01":{"subTableWithSerialNo":false,"subTables":{"0001":{"definitions":{"1":{"length":1,"range":5},"2":{},"3":{}}}}}}})",
         "1|T01|0001\r\n", "JSON member \"range\": cannot convert number to string", ""},
    };
    for (const Case& c : cases) {
        const auto doc = parseDefinitions(c.json);
        ASSERT_TRUE(doc.has_value()) << c.what;
        // Declared outside the try block, because the callback runs before the exception and its
        // result is compared afterwards.
        QString reported;
        int calls = 0;
        try {
            checkTextFormatBytes(c.lines, &*doc, {.tableSelector = u""},
                                 [&](const QString& t) { reported = t, ++calls; });
            ADD_FAILURE() << "no error: " << c.what;
        } catch (const JsonError& e) {
            EXPECT_STREQ(e.what(), c.error) << c.what;
        }
        EXPECT_EQ(reported, c.reported) << c.what;
        EXPECT_EQ(calls, c.reported.isEmpty() ? 0 : 1) << c.what;
    }
}

TEST(CheckTextFormat, NotUtf8ReportsTheHeaderAlone)
{
    // The samples are a byte that UTF-8 never uses, a character cut off by the end of the data, an
    // overlong form and an encoded surrogate. A lenient decoder might let the last two through.
    for (const QByteArray& bytes : {QByteArray("12345678|A000000|\xFF\r\n"), QByteArray("ok\r\n\xE4\xB8"), QByteArray("\xC0\x80"),
                                    QByteArray("\xED\xA0\x80")}) {
        QString reported;
        int calls = 0;
        EXPECT_THROW(checkTextFormatBytes(bytes, embedded(), {}, [&](const QString& t) { reported = t, ++calls; }),
                     StreamError)
            << bytes.toHex().toStdString();
        // The callback has to run before the exception, and just once, so the user sees the header
        // even though no line can be reported.
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(reported, kHeader);
    }
}

TEST(CheckTextFormat, Files)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("12345678.C01");
    // The added third line has a single field, so no table can be found for it and the result is
    // 3.
    ASSERT_TRUE(writeBytes(path, filing({headerFields(), rightFields()}) + "x\r\n"));
    int calls = 0;
    const auto count = [&](const QString&) { ++calls; };
    EXPECT_EQ(checkTextFormat(path, embedded(), {}, count), 3);
    // Without definitions there is nothing to check against: the result is 0 and the callback
    // stays silent. A missing file is treated the same way.
    EXPECT_EQ(checkTextFormat(path, nullptr, {}, count), 0);
    EXPECT_EQ(checkTextFormat(dir.filePath("missing.C01"), embedded(), {}, count), 0);
    EXPECT_EQ(calls, 1);
    // The callback may be left out, and the code is still returned.
    EXPECT_EQ(checkTextFormat(path, embedded(), {}), 3); // no callback
    // A folder exists but cannot be read as a file. Unlike a missing file this is an error, and it
    // is reported through the callback before the exception, as the count below shows.
    EXPECT_THROW(checkTextFormat(dir.path(), embedded(), {}, count), StreamError);
    EXPECT_EQ(calls, 2);
}

TEST(CheckTextFormat, ParallelChecksShareOnlyTheDocument)
{
    const QByteArray clean = filing({headerFields(), rightFields(), holderFields()});
    const QByteArray bad = filing({headerFields(), with(holderFields(), 7, "1.23456")});
    // Each thread writes only its own element and the vector never grows while they run, so the
    // results need no lock.
    std::vector<int> codes(16, -1);
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i)
        threads.emplace_back([&, i] {
            for (int round = 0; round < 50 && codes[i] != -2; ++round) {
                const int code = checkTextFormatBytes(i % 2 ? bad : clean, embedded(), {});
                // Threads with an odd number check the bad filing and expect 5, the others expect
                // 0. A wrong answer is kept as -2 and ends that thread's loop, so a later good
                // round cannot hide it.
                codes[i] = code == (i % 2 ? 5 : 0) ? code : -2;
            }
        });
    for (auto& t : threads) t.join();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(codes[i], i % 2 ? 5 : 0) << i;
}

TEST(HasUTF8BOM, Cases)
{
    QTemporaryDir dir;
    struct Case {
        const char* what;
        QByteArray bytes;
        bool bom;
    };
    // The mark alone is not enough: the answer is true only if all the bytes are valid UTF-8. The
    // long cases put a multi-byte character, a stray byte or a cut character far from the start,
    // where a test of the first bytes would miss it.
    const Case cases[] = {
        {"bom and text",
         "\xEF\xBB\xBF"
         "12345678|A000000\r\n",
         true},
        {"bom alone", "\xEF\xBB\xBF", true},
        {"no bom", "12345678|A000000\r\n", false},
        {"two bytes", "\xEF\xBB", false},
        {"bom, then not UTF-8", "\xEF\xBB\xBF\xFF", false},
        {"empty", "", false},
        // Longer than one read: every byte still counts.
        {"long and valid", "\xEF\xBB\xBF" + QByteArray(65535, 'x') + "\xE4\xB8\xAD" + QByteArray(70000, 'y'), true},
        {"not UTF-8 far in", "\xEF\xBB\xBF" + QByteArray(200000, 'x') + "\xB4", false},
        {"cut at the end", "\xEF\xBB\xBF" + QByteArray(65536, 'x') + "\xE4\xB8", false},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath("f.C01");
        ASSERT_TRUE(writeBytes(path, c.bytes));
        EXPECT_EQ(hasUTF8BOM(path), c.bom) << c.what;
    }
    // A missing file gives false and not an exception.
    EXPECT_FALSE(hasUTF8BOM(dir.filePath("missing")));
}

namespace {
// A Qt message handler is a plain function and cannot capture anything, so the collected lines
// have to live outside the test.
QStringList g_trace;
void collectTrace(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    // Other categories are ignored, so messages from Qt itself cannot disturb the comparison.
    if (QByteArrayView(context.category) == "quillon.formatcheck") g_trace.append(text);
}
} // namespace

TEST(CheckTextFormat, DiagnosticTraceIsOffByDefault)
{
    QStringList rightShort = rightFields();
    rightShort.removeLast();
    const QByteArray file = filing({rightShort, with(headerFields(), 2, QString(31, u'x'))});
    const QtMessageHandler previous = qInstallMessageHandler(collectTrace);
    g_trace.clear();
    // The first run goes without any filter rule and must be silent; the second is the same check
    // with the category switched on.
    check(file);
    EXPECT_TRUE(g_trace.isEmpty());
    QLoggingCategory::setFilterRules("quillon.formatcheck.debug=true");
    check(file);
    // Filter rules and handler hold for the whole process, so both are put back before the results
    // are compared.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    EXPECT_EQ(g_trace,
              QStringList({"Line 1: table count = 9PIO count = 8, Not Match", "  Field 3 is too long: def is 30, data is 31"}));
}

// A file of several megabytes is checked a piece of whole lines at a time: the lines, their
// numbers and their breaks (CR LF, LF or a lone CR, wherever a piece ends) are those of the
// whole file.
TEST(FormatCheck, LargeFilesKeepTheirLineNumbers)
{
    const QByteArray card = holderFields().join(u'|').toUtf8();
    const char* breaks[] = {"\r\n", "\n", "\r"};
    QByteArray bytes = "\xEF\xBB\xBF" + headerFields().join(u'|').toUtf8() + "\r\n";
    QList<int> shortLines;
    int line = 1;
    while (bytes.size() < (3 << 20)) {
        ++line;
        // Short lines all around the first piece's end and at a few other places.
        const bool nearEnd = bytes.size() > (1 << 20) - 2000 && bytes.size() < (1 << 20) + 2000;
        const bool isShort = nearEnd ? line % 3 == 0 : line % 5000 == 0;
        if (isShort) shortLines.append(line);
        bytes += (isShort ? QByteArray("x|y") : card) + breaks[line % 3];
    }
    QString want = kHeader;
    // The short lines are the only faults, so the expected report is exactly their messages in
    // rising order.
    for (int n : shortLines) want += U("第") + QString::number(n) + U("行, 表號, 流水號無此表定義\r\n");
    const Outcome out = check(bytes);
    EXPECT_EQ(out.code, kFormatStructure);
    EXPECT_EQ(out.text, want);
}

namespace {

// A random filing made of good cards and cards with the faults the check reports: a field
// too many or too few, a value too long or of the wrong type, an unknown card, an empty or
// short line, wide characters, a mark in the middle, and every kind of line break.
QByteArray randomFiling(std::mt19937& rng, int lines)
{
    const QStringList header = headerFields();
    const QStringList holder = holderFields();
    const char* breaks[] = {"\r\n", "\n", "\r"};
    const QList<QByteArray> values = {"", "x", "12J", "中文", "１２", "-5", "0000001", "\xEF\xBB\xBF", QByteArray(60, '9')};
    QByteArray bytes;
    for (int n = 0; n < lines; ++n) {
        // About one line in four starts as a header card and the rest as holder cards.
        QStringList fields = rng() % 4 == 0 ? header : holder;
        // Five of the eight outcomes bring in a change and the other three leave the card as it
        // is, so good and bad lines are mixed closely.
        switch (rng() % 8) {
        case 0: fields.append(QStringLiteral("extra")); break;
        case 1: fields.removeLast(); break;
        case 2: fields[qsizetype(rng() % fields.size())] = QString::fromUtf8(values[qsizetype(rng() % values.size())]); break;
        case 3:
            fields[1] = QStringLiteral("0000009");
            fields[2] = QStringLiteral("7");
            break;
        case 4: fields = QStringList{QStringLiteral("x"), QStringLiteral("y")}; break;
        // An empty list joins to an empty text, which leaves a blank line that still has its
        // break.
        case 5: fields = QStringList(); break;
        default: break;
        }
        bytes += fields.join(u'|').toUtf8() + breaks[rng() % 3];
    }
    // Only one byte is removed. After a CR LF this leaves a lone CR, which is itself a break;
    // after the other two kinds the last line ends without one.
    if (rng() % 2) bytes.chop(1); // now and then no break at the very end
    return bytes;
}

} // namespace

// Checked in pieces on several cores, a filing gives the report of one pass over it, with
// pieces of a line each, of a few lines, and of any size in between.
TEST(FormatCheck, PiecesOnSeveralCoresGiveTheReportOfOnePass)
{
    // A fixed seed makes a failing round come back on the next run, and the messages below name
    // the round and the piece size.
    std::mt19937 rng(20261221);
    for (int round = 0; round < 30; ++round) {
        const QByteArray bytes = randomFiling(rng, 50 + int(rng() % 400));
        // The piece size is far beyond the length of these filings, so this run takes each one
        // whole and serves as the reference.
        const Outcome whole = check(bytes, true, kC00Selector, embedded(), qsizetype(1) << 40);
        // A size of 1 is smaller than any line with text. Pieces consist of whole lines, so this
        // gives the finest division there is.
        for (qsizetype size : {qsizetype(1), qsizetype(7), qsizetype(100), qsizetype(1 + rng() % 5000)}) {
            const Outcome out = check(bytes, true, kC00Selector, embedded(), size);
            ASSERT_EQ(out.code, whole.code) << "round " << round << ", pieces of " << size;
            ASSERT_EQ(out.text, whole.text) << "round " << round << ", pieces of " << size;
        }
    }
}

// A line that makes the document fail ends the check there: what the lines before it found
// is reported, what the pieces after it found is not.
TEST(FormatCheck, ADocumentErrorInOnePieceReportsOnlyTheLinesBeforeIt)
{
    const auto doc = parseDefinitions(
        R"({"tableDefinitions":{"T01":{"subTableWithSerialNo":false,"subTables":{"0001":{"definitions":{"1":{},"2":{},"3":{}}}}}}})");
    ASSERT_TRUE(doc.has_value());
    QByteArray bytes;
    for (int n = 0; n < 300; ++n) bytes += "1|T02|0001\r\n";
    bytes += "1|T01|0001\r\n";
    for (int n = 0; n < 300; ++n) bytes += "1|T02|0001\r\n";
    QString want = kHeader;
    for (int n = 1; n <= 300; ++n) want += U("第") + QString::number(n) + U("行, 表號: T02, 流水號: 0001 無此表定義\r\n");
    QString reported;
    EXPECT_THROW(checkTextFormatBytes(bytes, &*doc, {.tableSelector = u"", .pieceSize = 50},
                                      [&](const QString& t) { reported = t; }),
                 JsonError);
    EXPECT_EQ(reported, want);
}

namespace {

// The fields of each line as the decoded text gives them.
QList<QStringList> plainFields(const QByteArray& utf8)
{
    // This is the plain way that the faster reading is measured against: decode everything first,
    // then break it into lines and split each one.
    QList<QStringList> lines;
    FieldSplitter splitter;
    // The decoded text is kept in a variable because the lines and fields are views into it.
    const QString text = textOfUtf8(utf8);
    forEachLine(text, [&](qsizetype n, QStringView line) {
        EXPECT_EQ(n, lines.size() + 1);
        QStringList fields;
        for (QStringView f : splitter.split(line)) fields.append(f.toString());
        lines.append(fields);
    });
    return lines;
}

// Strings together randomly chosen parts. Neighbouring parts can join, so a CR followed by an LF
// becomes a single break.
QByteArray randomText(std::mt19937& rng, const QList<QByteArray>& pieces, int parts)
{
    QByteArray bytes;
    for (int i = 0; i < parts; ++i) bytes += pieces[qsizetype(rng() % pieces.size())];
    return bytes;
}

} // namespace

TEST(ForEachLineFields, SplitsAsTheDecodedText)
{
    // Separators, breaks, quotes, wide characters and the byte-order mark can meet in any order.
    // The zero byte is built by length, since a C string would end at it.
    const QList<QByteArray> pieces = {"a",  "|",  "||", "\r",           "\n", "\r\n", "中文", "\xEF\xBB\xBF",
                                      "\"", " ",  "😀", QByteArray(1, '\0'), QByteArray(40, 'x')};
    std::mt19937 rng(7);
    // The number of parts runs from 0 to 79, so empty input is tried as well.
    for (int round = 0; round < 500; ++round) {
        const QByteArray bytes = randomText(rng, pieces, int(rng() % 80));
        QList<QStringList> got;
        forEachLineFields(bytes, [&](qsizetype n, const std::vector<QByteArrayView>& fields) {
            EXPECT_EQ(n, got.size() + 1);
            QStringList line;
            // The fields arrive as views of the bytes and are decoded one at a time. This agrees
            // with decoding the whole text only if no character is ever cut at a separator.
            for (QByteArrayView f : fields) line.append(textOfUtf8(f));
            got.append(line);
        });
        ASSERT_EQ(got, plainFields(bytes)) << bytes.toHex().constData();
    }
}

namespace {

// Every kind of check, a card named in Chinese, a card whose name no UTF-8 text can spell
// (a lone surrogate), and a second table: lines are ban|table|serial|values.
const char kEveryCheck[] = R"({"tableDefinitions":{
  "T01":{"subTableWithSerialNo":true,"subTables":{
    "serialNo":{"definitions":{"1":{"length":3},"2":{"length":3},"3":{"length":4},
      "4":{"length":5,"constraint":["NUMBER","INTRANGE"],"range":"1..50"},
      "5":{"length":6,"constraint":["INTEGER","ASCII"]},
      "6":{"length":4,"constraint":["NONASCII"]},
      "7":{"length":8,"constraint":["FLOATALLLENGTH"],"decdefinition":"3.2"},
      "8":{"length":8,"constraint":["FLOATINTLENGTH","FLOATDECLENGTH"],"decdefinition":"2.1"}}},
    "卡一":{"definitions":{"1":{"length":2},"2":{"length":3},"3":{"length":2},"4":{"length":1,"constraint":["NOSUCH"]}}},
    "\ud800":{"definitions":{"1":{"length":1},"2":{"length":1},"3":{"length":1}}}}},
  "表二":{"subTableWithSerialNo":false,"subTables":{
    "0001":{"definitions":{"1":{"length":1},"2":{"length":2},"3":{"length":4},"4":{"length":1,"constraint":["ASCII"]}}}}}}})";

// Lines of the small document's tables and of the embedded one's cards, of the right size
// and not, with values of every kind a check tells apart, and now and then a line without
// a break or a break of its own.
QByteArray hostileFiling(std::mt19937& rng, int lines)
{
    // "?" is what the lone surrogate becomes in UTF-8.
    // Under a selector the second value is the serial: seven units in more or fewer bytes.
    const QList<QByteArray> tables = {"T01", "表二", "T0", "C01", "C02", "?", "0000中", "000000é", "00000😀", "0000001"};
    // Some serials match a card of the small document by name, and others have a similar length
    // but no card. Together with the tables above they lead to known cards, to the generic card
    // and to nothing.
    const QList<QByteArray> serials = {"0001", "卡一", "?", "\xEF\xBF\xBD", "0000001", "000000中", "A000000", "1", "2"};
    // The values lie on both sides of the limits in the small document. For the range 1..50, for
    // example, 7 is inside, 51 and -3 are outside, and the 20-digit number is longer than its
    // field allows.
    const QList<QByteArray> values = {"",   "1",  "2",  "7",   "12", "51", "-3", "1.5", "12.345", "123.45", "中",
                                      "中文", "１２", "😀", " 4 ", "x",  "\xEF\xBB\xBF", QByteArray(1, '\0'),
                                      QByteArray(70, 'w'), QByteArray(3, '\t'), "99999999999999999999"};
    const QList<QByteArray> cards = {headerFields().join(u'|').toUtf8(), rightFields().join(u'|').toUtf8(),
                                     holderFields().join(u'|').toUtf8()};
    const char* breaks[] = {"\r\n", "\n", "\r"};
    QByteArray bytes;
    for (int n = 0; n < lines; ++n) {
        QByteArray line;
        // About a third of the lines are real cards with one field replaced, so they usually get
        // past the field count and reach the value checks. Lines made purely at random would
        // seldom do so.
        if (rng() % 3 == 0) {
            QList<QByteArray> fields = cards[qsizetype(rng() % cards.size())].split('|');
            fields[qsizetype(rng() % fields.size())] = values[qsizetype(rng() % values.size())];
            line = fields.join('|');
        } else {
            line = "1|" + tables[qsizetype(rng() % tables.size())] + '|' + serials[qsizetype(rng() % serials.size())];
            // With 0 to 8 values after the first three fields a line has 3 to 11 fields. The
            // generic card of T01 needs 8, which is reached with 5 values.
            const int count = int(rng() % 9);
            for (int k = 0; k < count; ++k) line += '|' + values[qsizetype(rng() % values.size())];
        }
        bytes += line;
        // About one line in fifty gets no break and runs into the next, giving a longer line with
        // an unexpected number of fields.
        if (rng() % 50) bytes += breaks[rng() % 3];
    }
    return bytes;
}

// All that can be observed of one check, so that two ways of reading compare in a single step.
// After an error the code stays at -1, while the text keeps whatever was reported before it.
struct Reading {
    int code = -1;
    QString text;
    QString error;
    bool operator==(const Reading&) const = default;
};

// Turns an exception into data, because two readings must also agree on the error and its message.
Reading read(const QByteArray& bytes, const QJsonObject* doc, bool checkFields, QStringView selector, FormatCheckReading how,
             qsizetype pieceSize)
{
    const FormatCheckOptions options{
        .checkFields = checkFields, .tableSelector = selector, .pieceSize = pieceSize, .reading = how};
    Reading r;
    try {
        // The text is appended here, so a report delivered twice would differ from one delivered
        // once.
        r.code = checkTextFormatBytes(bytes, doc, options, [&](const QString& t) { r.text += t; });
    } catch (const Error& e) {
        r.error = e.message();
    }
    return r;
}

// GoogleTest finds this function by its name and uses it to print both readings when they differ.
void PrintTo(const Reading& r, std::ostream* os)
{
    *os << r.code << " " << r.text.toStdString() << " " << r.error.toStdString();
}

} // namespace

// Read from the bytes, in one piece or many, a filing gives the report of its decoded text
// read plainly, under every selector, with the value checks on and off.
TEST(FormatCheck, Utf8ReadingReportsAsTheDecodedText)
{
    const auto small = parseDefinitions(kEveryCheck);
    ASSERT_TRUE(small.has_value());
    const QJsonObject* docs[] = {&*small, embedded()};
    const QStringView selectors[] = {u"", u"C00", u"X00", u"C01", u"T01"};
    std::mt19937 rng(20261222);
    int reported = 0;
    for (int round = 0; round < 120; ++round) {
        // Odd rounds use the hostile lines, even rounds the milder filings built from the embedded
        // cards.
        const QByteArray bytes = round % 2 ? hostileFiling(rng, 20 + int(rng() % 200)) : randomFiling(rng, 20 + int(rng() % 200));
        for (const QJsonObject* doc : docs) {
            const QStringView selector = selectors[rng() % std::size(selectors)];
            const bool checkFields = rng() % 4 != 0;
            // The reference decodes the text and takes it in one piece. The other reading then
            // runs both in one piece and in small ones, so a failure tells a fault in reading the
            // bytes from one in joining the pieces.
            const Reading plain = read(bytes, doc, checkFields, selector, FormatCheckReading::DecodedText, qsizetype(1) << 40);
            reported += !plain.text.isEmpty();
            // The second size is at most 300 bytes, so many pieces end after only a few lines.
            for (qsizetype size : {qsizetype(1) << 40, qsizetype(1 + rng() % 300)}) {
                const Reading utf8 = read(bytes, doc, checkFields, selector, FormatCheckReading::Utf8, size);
                ASSERT_EQ(utf8, plain) << "round " << round << ", selector " << selector.toString().toStdString()
                                       << ", pieces of " << size << "\n" << bytes.toHex().constData();
            }
        }
    }
    // With 120 rounds and two documents there are 240 reference readings, and more than 150 must
    // have a text. Otherwise the comparisons could pass on empty reports and prove little.
    EXPECT_GT(reported, 150); // the filings are mostly faulty: the reports are compared, not only codes
}
