#include "FilingFixture.h"
#include "platform/Error.h"
#include "verify/AllPages.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::test;

namespace {

QStringList fieldNames(const TStructRecord& record)
{
    QStringList names;
    for (const TXField* f : record.Fields()) names << f->FieldName();
    return names;
}

TEST(FilingLayoutsTest, CardsAndCollectorsHaveTheirLayouts)
{
    TdmAllPages module;
    const struct {
        TStructRecord& record;
        QString name;
        int length;
        QString fields;
    } cases[] = {
        {module.srPageAQ0(), "PORV_P130_C1_94_FOR_K01", 230,
         "R_01 R_02 A_01 A_02 A_03 A_04 A_05 A_06 A_07 A_08 A_09 A_10 A_11 FROMLINENO"},
        {module.srPageAQ1(), "TORV_PAGE_AQ1", 107, "R_01 R_02 R_03 R_04 R_05 R_06 R_07 R_09 R_10 FROMLINENO"},
        {module.srPageAQ2(), "TORV_PAGE_AQ2", 152,
         "R_01 R_02 R_03 R_04 R_05 R_06 R_07 R_08 R_09 R_10 R_11 R_13 R_14 R_17 R_18 R_19 R_20 R_21 FROMLINENO"},
        {module.srGarbage(), "GARBAGE", 265, "BAN REC_TYPE REC_SEQ GARBAGE FROMLINENO"},
        {module.srErrorLoading(), "srErrorLoading", 265, "BAN REC_TYPE REC_SEQ GARBAGE FROMLINENO"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.record.RecordName(), c.name);
        EXPECT_EQ(c.record.RecordLength(), c.length) << c.name.toStdString();
        EXPECT_EQ(fieldNames(c.record).join(QLatin1Char(' ')).toUpper(), c.fields);
        EXPECT_FALSE(c.record.CheckFieldValue());
        EXPECT_FALSE(c.record.FetchUniqueError());
        EXPECT_TRUE(c.record.AddReferenceLineNo());
    }
    EXPECT_EQ(module.srPageAQ2().FieldByName(u"R_13").DataRemark(),
              QStringLiteral("截至上年度止尚未轉讓之延緩繳稅或緩課股數 (K，本年度認股者，K=F)"));
    EXPECT_EQ(module.srPageAQ2().FieldByName(u"R_08").FieldDataType(), dtNumber);
    EXPECT_EQ(module.srPageAQ1().FieldDefineText().filter(QStringLiteral("#R_08")).size(), 1);
    EXPECT_EQ(module.srPageAQ2().FieldDefineText().filter(QRegularExpression(QStringLiteral("^#R_1[256],"))).size(), 3);
}

TEST(FilingLayoutsTest, CommentedOutFieldsAreAbsent)
{
    TdmAllPages module;
    EXPECT_THROW(module.srPageAQ1().FieldByName(u"R_08"), Error);
    for (const char16_t* name : {u"R_12", u"R_15", u"R_16"}) EXPECT_THROW(module.srPageAQ2().FieldByName(name), Error);
}

TEST(FilingLayoutsTest, CardsAreAttachedInTheirOrder)
{
    TdmAllPages module;
    const QList<TStructRecord*> expected = {&module.srPageAQ2(), &module.srPageAQ1(), &module.srPageAQ0()};
    EXPECT_EQ(module.sfC01().LinkRecord(), expected);
    EXPECT_EQ(module.sfC01().LeakedRecord(), &module.srGarbage());
    EXPECT_EQ(module.sfC01().LoadingErrorRecord(), &module.srErrorLoading());
    EXPECT_EQ(module.sfC01().FileRecordLength(), 700);
    EXPECT_EQ(module.sfC01().MinRecordLength(), 15);
    EXPECT_EQ(module.srPageAQ1().Unique(), QStringLiteral("R_01;R_02"));
}

TEST(FilingLayoutsTest, LinesAreRoutedByTheirFirstValues)
{
    const struct {
        QByteArray line;
        bool aq0, aq1, aq2;
    } cases[] = {
        {"12345678|A000000|某公司|A", true, false, false},
        {"12345678|0000001|1|01|x", false, true, false},
        {"12345678|0000001|2|01|x", false, false, true},
        {"12345678|A000000|1|x", true, true, false}, // a company named "1"
        {"12345678|0000001| 1|01", false, false, false},
        {"12345678|0000001|3|01", false, false, false},
        {"12345678|a000000|x", false, false, false},
        {"12345678|0000001|1", false, true, false},
        {"12345678 0000001 1 01", false, false, false},
        {"A000000", false, false, false},
        {"", false, false, false},
        {"\xff\xfe|A000000|\xc0", true, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TdmAllPages::srPageAQ0RecordFetchBytes(c.line), c.aq0) << c.line.toStdString();
        EXPECT_EQ(TdmAllPages::srPageAQ1RecordFetchBytes(c.line), c.aq1) << c.line.toStdString();
        EXPECT_EQ(TdmAllPages::srPageAQ2RecordFetchBytes(c.line), c.aq2) << c.line.toStdString();
    }
}

TEST(FilingLayoutsTest, UntakenLinesReachTheGarbageWithTheirNumbers)
{
    QTemporaryDir dir;
    TdmAllPages module;
    ReadCards(module, WriteFiling(dir, {HeaderCard(), Card01({{"R_03", " 1"}}), "", Card02(), "no bars at all"}));
    EXPECT_EQ(module.srPageAQ0().Count(), 1);
    EXPECT_EQ(module.srPageAQ2().Count(), 1);
    ASSERT_EQ(module.srGarbage().Count(), 3);
    QStringList lineNumbers;
    TStructRecord& garbage = module.srGarbage();
    for (garbage.First(); !garbage.Eof(); garbage.Next()) lineNumbers << garbage.FieldByName(u"FromLineNo").BeautifyStr();
    EXPECT_EQ(lineNumbers, (QStringList{"2", "3", "5"}));
    EXPECT_EQ(module.srErrorLoading().Count(), 0);

    module.Clear();
    EXPECT_EQ(module.srPageAQ0().Count() + module.srPageAQ2().Count() + module.srGarbage().Count(), 0);
}

} // namespace
