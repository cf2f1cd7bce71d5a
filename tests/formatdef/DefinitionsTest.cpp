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

QJsonObject Card(const QJsonObject& root, const QString& table, const QString& card)
{
    return MemberObject(MemberObject(MemberObject(MemberObject(root, u"tableDefinitions"), table), u"subTables"), card);
}

} // namespace

TEST(Definitions, EmbeddedDocumentLoads)
{
    const QJsonObject* root = EmbeddedDefinitions().get();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(EmbeddedDefinitions().error.isEmpty());
    EXPECT_EQ(MemberString(*root, u"fileFormat"), "ORV");
    EXPECT_EQ(MemberInteger(*root, u"defineYear"), 114);
    const QJsonObject tables = MemberObject(*root, u"tableDefinitions");
    EXPECT_EQ(MemberCount(tables), 3);
    EXPECT_FALSE(MemberBool(MemberObject(tables, u"C00"), u"subTableWithSerialNo"));
    EXPECT_TRUE(MemberBool(MemberObject(tables, u"C01"), u"subTableWithSerialNo"));
    EXPECT_TRUE(MemberBool(MemberObject(tables, u"C02"), u"allTablesShouldExists"));
}

TEST(Definitions, CardsOfTheThreeTables)
{
    const QJsonObject& root = *EmbeddedDefinitions().get();
    const QJsonObject header = MemberObject(Card(root, "C00", "A000000"), u"definitions");
    EXPECT_EQ(MemberCount(header), 13);
    EXPECT_EQ(MemberString(MemberObject(header, u"2"), u"defaultValue"), "A000000");
    EXPECT_EQ(MemberString(MemberObject(header, u"7"), u"fieldName"), "mLable");
    EXPECT_EQ(MemberString(MemberObject(header, u"13"), u"fieldName"), "mLable");
    EXPECT_EQ(MemberInteger(MemberObject(header, u"12"), u"length"), 50);
    EXPECT_EQ(MemberInteger(MemberObject(Card(root, "C00", "A000000"), u"metadata"), u"recordCountRestriction"), 1);

    const QJsonObject c01Cards = MemberObject(MemberObject(MemberObject(root, u"tableDefinitions"), u"C01"), u"subTables");
    EXPECT_FALSE(HasMember(c01Cards, u"0000001"));
    EXPECT_EQ(MemberCount(MemberObject(MemberObject(c01Cards, u"serialNo"), u"definitions")), 9);

    const QJsonObject shareholder = MemberObject(Card(root, "C02", "serialNo"), u"definitions");
    EXPECT_EQ(MemberCount(shareholder), 18);
    const QJsonObject price = MemberObject(shareholder, u"8");
    EXPECT_EQ(MemberString(price, u"fieldName"), "pricePerShare");
    EXPECT_EQ(MemberStringArray(price, u"constraint"), QStringList{"FLOATALLLENGTH"});
    EXPECT_EQ(MemberString(price, u"decdefinition"), "10.4");
    EXPECT_EQ(MemberString(MemberObject(shareholder, u"3"), u"defaultValue"), "2");
    for (int k = 1; k <= 18; ++k)
        EXPECT_TRUE(MemberBool(MemberObject(shareholder, QString::number(k)), u"required")) << k;
}

TEST(Definitions, DocumentFileIsTabIndentedUtf8WithBom)
{
    const QByteArray bytes = test::ReadBytes(qEnvironmentVariable("QUILLON_SOURCE_DIR") +
                                             "/resources/ORV_DEF_114.json");
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF{\r\n\t\"fileFormat\""));
    EXPECT_FALSE(bytes.contains("    "));
}

TEST(Definitions, ResourceNameIsCaseInsensitive)
{
    for (const char16_t* name : {u"ORV_Def_114", u"ORV_DEF_114", u"orv_def_114"})
        EXPECT_TRUE(LoadDefinitionsResource(QString::fromUtf16(name)).has_value());
    EXPECT_FALSE(LoadDefinitionsResource(u"ORV_Def_113").has_value());
}

TEST(Definitions, SharedDocumentIsOnePerProgram)
{
    std::vector<const QJsonObject*> seen(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) threads.emplace_back([&seen, i] { seen[i] = EmbeddedDefinitions().get(); });
    for (auto& t : threads) t.join();
    for (const QJsonObject* p : seen) EXPECT_EQ(p, EmbeddedDefinitions().get());
}

TEST(Definitions, ParseOutcomes)
{
    EXPECT_FALSE(ParseDefinitions("not json").has_value());
    EXPECT_FALSE(ParseDefinitions("").has_value());
    EXPECT_TRUE(ParseDefinitions("\xEF\xBB\xBF{\"a\":1}").has_value());
    EXPECT_THROW(ParseDefinitions("[1,2]"), JsonError);
}

TEST(Definitions, LoadFromFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("defs.json");
    ASSERT_TRUE(test::WriteBytes(path, "{\"tableDefinitions\":{}}"));
    const auto doc = LoadDefinitionsFile(path);
    ASSERT_TRUE(doc.has_value());
    EXPECT_TRUE(HasMember(*doc, u"tableDefinitions"));
    EXPECT_THROW(LoadDefinitionsFile(dir.filePath("missing.json")), IoError);
}

TEST(JsonLookup, ErrorsNameTheMemberOrTheTypes)
{
    const QJsonObject o = *ParseDefinitions(R"({"s":"x","n":8,"f":8.5,"b":true,"a":["x",1],"o":{"1":{},"3":{}}})");
    struct Case { std::function<void()> lookup; const char* message; };
    const Case cases[] = {
        {[&] { MemberObject(o, u"missing"); }, "JSON member \"missing\" not found"},
        {[&] { MemberInteger(o, u"s"); }, "JSON member \"s\": cannot convert string to number"},
        {[&] { MemberInteger(o, u"f"); }, "JSON member \"f\": cannot convert number to integer"},
        {[&] { MemberBool(o, u"n"); }, "JSON member \"n\": cannot convert number to boolean"},
        {[&] { MemberString(o, u"o"); }, "JSON member \"o\": cannot convert object to string"},
        {[&] { MemberObject(o, u"a"); }, "JSON member \"a\": cannot convert array to object"},
        {[&] { MemberStringArray(o, u"a"); },
         "JSON member \"a\": cannot convert array of number to array of string"},
    };
    for (const Case& c : cases) {
        try {
            c.lookup();
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const JsonError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(MemberInteger(o, u"n"), 8);
    EXPECT_FALSE(HasMember(o, u"S"));
    // The count of members, not the largest key, is what a card's field count is.
    EXPECT_EQ(MemberCount(MemberObject(o, u"o")), 2);
}
