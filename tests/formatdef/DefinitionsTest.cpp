// The embedded definitions document, loading from bytes and files, and the member lookups.
#include "formatdef/Definitions.h"
#include "formatdef/JsonLookup.h"
#include "platform/Error.h"
#include "support/TestFiles.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace quillon;

namespace {

// Walks from tableDefinitions through the table and its subTables to one card, a lookup per level.
// memberObject throws a JsonError that names a missing member, so a wrong table or card name fails
// the test at that level instead of yielding an empty card.
QJsonObject Card(const QJsonObject& root, const QString& table, const QString& card)
{
    return memberObject(memberObject(memberObject(memberObject(root, u"tableDefinitions"), table), u"subTables"), card);
}

} // namespace

TEST(Definitions, EmbeddedDocumentLoads)
{
    // The pointer must hold before the lines below dereference it, hence the ASSERT on it rather
    // than an EXPECT.
    const QJsonObject* root = embeddedDefinitions().get();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(embeddedDefinitions().error.isEmpty());
    EXPECT_EQ(memberString(*root, u"fileFormat"), "ORV");
    EXPECT_EQ(memberInteger(*root, u"defineYear"), 114);
    const QJsonObject tables = memberObject(*root, u"tableDefinitions");
    // The three tables are C00, C01 and C02; a table added to the document has to be counted here
    // too.
    EXPECT_EQ(memberCount(tables), 3);
    EXPECT_FALSE(memberBool(memberObject(tables, u"C00"), u"subTableWithSerialNo"));
    EXPECT_TRUE(memberBool(memberObject(tables, u"C01"), u"subTableWithSerialNo"));
    EXPECT_TRUE(memberBool(memberObject(tables, u"C02"), u"allTablesShouldExists"));
}

TEST(Definitions, CardsOfTheThreeTables)
{
    const QJsonObject& root = *embeddedDefinitions().get();
    const QJsonObject header = memberObject(Card(root, "C00", "A000000"), u"definitions");
    // The keys under "definitions" are field numbers written as strings and counted from 1, so "2"
    // is the second field of a line, at index 1 once the line is split.
    EXPECT_EQ(memberCount(header), 13);
    EXPECT_EQ(memberString(memberObject(header, u"2"), u"defaultValue"), "A000000");
    // Fields 7 and 13 carry the same name, so a name does not identify a field within a card; the
    // number does.
    EXPECT_EQ(memberString(memberObject(header, u"7"), u"fieldName"), "mLable");
    EXPECT_EQ(memberString(memberObject(header, u"13"), u"fieldName"), "mLable");
    EXPECT_EQ(memberInteger(memberObject(header, u"12"), u"length"), 50);
    EXPECT_EQ(memberInteger(memberObject(Card(root, "C00", "A000000"), u"metadata"), u"recordCountRestriction"), 1);

    const QJsonObject c01Cards = memberObject(memberObject(memberObject(root, u"tableDefinitions"), u"C01"), u"subTables");
    // C01 has no card for serial 0000001. Its subTableWithSerialNo is true, so such a line is
    // measured against the generic card "serialNo" with its 9 fields.
    EXPECT_FALSE(hasMember(c01Cards, u"0000001"));
    EXPECT_EQ(memberCount(memberObject(memberObject(c01Cards, u"serialNo"), u"definitions")), 9);

    const QJsonObject shareholder = memberObject(Card(root, "C02", "serialNo"), u"definitions");
    EXPECT_EQ(memberCount(shareholder), 18);
    const QJsonObject price = memberObject(shareholder, u"8");
    EXPECT_EQ(memberString(price, u"fieldName"), "pricePerShare");
    EXPECT_EQ(memberStringArray(price, u"constraint"), QStringList{"FLOATALLLENGTH"});
    // Read as integer digits, then decimal digits: 10.4 allows up to 10 before the point and 4
    // after it.
    EXPECT_EQ(memberString(price, u"decdefinition"), "10.4");
    EXPECT_EQ(memberString(memberObject(shareholder, u"3"), u"defaultValue"), "2");
    // A lookup of a missing key throws, so with the count of 18 above this also proves that the
    // keys run from 1 to 18 without a gap.
    for (int k = 1; k <= 18; ++k) EXPECT_TRUE(memberBool(memberObject(shareholder, QString::number(k)), u"required")) << k;
}

TEST(Definitions, DocumentFileIsTabIndentedUtf8WithBom)
{
    // This reads the file in the source tree, not the embedded copy, so QUILLON_SOURCE_DIR must be
    // set when the tests run.
    const QByteArray bytes = test::readBytes(qEnvironmentVariable("QUILLON_SOURCE_DIR") + "/resources/ORV_DEF_114.json");
    // Raw bytes are compared, so a checkout or editor that turns CR LF into LF, or drops the mark,
    // fails here.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF{\r\n\t\"fileFormat\""));
    EXPECT_FALSE(bytes.contains("    "));
}

TEST(Definitions, ResourceNameIsCaseInsensitive)
{
    for (const char16_t* name : {u"ORV_Def_114", u"ORV_DEF_114", u"orv_def_114"})
        EXPECT_TRUE(loadDefinitionsResource(QString::fromUtf16(name)).has_value());
    // An unknown resource name gives an empty result, not an exception.
    EXPECT_FALSE(loadDefinitionsResource(u"ORV_Def_113").has_value());
}

TEST(Definitions, SharedDocumentIsOnePerProgram)
{
    // The vector has its full size before the threads start and each thread writes its own
    // element, so no lock is needed; the joins come before the first read.
    std::vector<const QJsonObject*> seen(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) threads.emplace_back([&seen, i] { seen[i] = embeddedDefinitions().get(); });
    for (auto& t : threads) t.join();
    for (const QJsonObject* p : seen) EXPECT_EQ(p, embeddedDefinitions().get());
}

// Three outcomes are kept apart: text that is not JSON gives no value, an object gives the
// document, and valid JSON with another root throws JsonError.
TEST(Definitions, ParseOutcomes)
{
    EXPECT_FALSE(parseDefinitions("not json").has_value());
    EXPECT_FALSE(parseDefinitions("").has_value());
    EXPECT_TRUE(parseDefinitions("\xEF\xBB\xBF{\"a\":1}").has_value());
    EXPECT_THROW(parseDefinitions("[1,2]"), JsonError);
    // A root that is a number, a string or null is no object either.
    const struct {
        const char* root;
        const char* type;
    } roots[] = {{"5", "number"}, {"\"text\"", "string"}, {"null", "null"}, {" -1.5e3 ", "number"}};
    for (const auto& c : roots) {
        try {
            parseDefinitions(c.root);
            // Reached when the call above did not throw; without it a missing error would pass
            // unnoticed.
            ADD_FAILURE() << c.root;
        } catch (const JsonError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("JSON document: cannot convert %1 to object").arg(c.type)) << c.root;
        }
    }
    // The text starts with a valid number, but what follows makes it no single JSON value, so the
    // result is empty and nothing is thrown.
    EXPECT_FALSE(parseDefinitions("5 6").has_value());
}

TEST(Definitions, ARootThatIsNoObjectIsATypeConversionError)
{
    // The last literal is written in two parts because a 0 straight after \xBF would be read as
    // one more digit of that hex escape.
    const struct {
        const char* text;
        const char* type;
    } cases[] = {
        {"[1,2]", "array"},
        {"5", "number"},
        {"-1.5e3", "number"},
        {"\"ORV\"", "string"},
        {"null", "null"},
        {"true", "boolean"},
        {" \r\n7\t", "number"},
        {"\xEF\xBB\xBF"
         "0",
         "number"},
    };
    for (const auto& c : cases) {
        try {
            parseDefinitions(c.text);
            ADD_FAILURE() << c.text << ": no error";
        } catch (const JsonError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("JSON document: cannot convert %1 to object").arg(c.type)) << c.text;
        }
    }
    // Text that is no JSON value at all stays no document.
    for (const char* text : {"5 6", "5]", "nul", "\"open", "1,2", "]["}) EXPECT_FALSE(parseDefinitions(text).has_value()) << text;
}

TEST(Definitions, LoadFromFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("defs.json");
    ASSERT_TRUE(test::writeBytes(path, "{\"tableDefinitions\":{}}"));
    const auto doc = loadDefinitionsFile(path);
    ASSERT_TRUE(doc.has_value());
    EXPECT_TRUE(hasMember(*doc, u"tableDefinitions"));
    // A file that cannot be found throws IoError, whereas text that does not parse gives an empty
    // result.
    EXPECT_THROW(loadDefinitionsFile(dir.filePath("missing.json")), IoError);
}

TEST(JsonLookup, ErrorsNameTheMemberOrTheTypes)
{
    const QJsonObject o = *parseDefinitions(R"({"s":"x","n":8,"f":8.5,"b":true,"a":["x",1],"o":{"1":{},"3":{}}})");
    struct Case {
        // The lookup is stored as a callable so that it throws inside the try block below, not
        // while the table is being built.
        std::function<void()> lookup;
        const char* message;
    };
    const Case cases[] = {
        {[&] { memberObject(o, u"missing"); }, "JSON member \"missing\" not found"},
        {[&] { memberInteger(o, u"s"); }, "JSON member \"s\": cannot convert string to number"},
        {[&] { memberInteger(o, u"f"); }, "JSON member \"f\": cannot convert number to integer"},
        {[&] { memberBool(o, u"n"); }, "JSON member \"n\": cannot convert number to boolean"},
        {[&] { memberString(o, u"o"); }, "JSON member \"o\": cannot convert object to string"},
        {[&] { memberObject(o, u"a"); }, "JSON member \"a\": cannot convert array to object"},
        {[&] { memberStringArray(o, u"a"); }, "JSON member \"a\": cannot convert array of number to array of string"},
    };
    for (const Case& c : cases) {
        try {
            c.lookup();
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const JsonError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(memberInteger(o, u"n"), 8);
    // Member names are case-sensitive: the object has "s" but no "S".
    EXPECT_FALSE(hasMember(o, u"S"));
    // The count of members, not the largest key, is what a card's field count is.
    EXPECT_EQ(memberCount(memberObject(o, u"o")), 2);
}
