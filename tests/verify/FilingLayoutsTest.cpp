/*
 * Pins down the record layouts a FilingModule sets up and the way a line finds its card. The first
 * three tests look at a freshly built module: names, lengths, field order, absent fields and the
 * order of attachment. The routing test calls the static fetch functions on raw bytes, without a
 * module. The last test joins the two by reading a small file through readCards and looking at
 * what lands in the garbage record.
 */
#include "FilingFixture.h"
#include "platform/Error.h"
#include "verify/FilingModule.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::test;

namespace {

QStringList fieldNames(const RecordType& record)
{
    QStringList names;
    for (const Field* f : record.fields()) names << f->fieldName();
    return names;
}

TEST(FilingLayoutsTest, CardsAndCollectorsHaveTheirLayouts)
{
    FilingModule module;
    const struct {
        RecordType& record;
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
        EXPECT_EQ(c.record.recordName(), c.name);
        EXPECT_EQ(c.record.recordLength(), c.length) << c.name.toStdString();
        // Compared in upper case because the line number field is spelled FromLineNo elsewhere.
        // The order counts as much as the names: values are matched to fields by position, so a
        // field moved or left out would shift the ones behind it.
        EXPECT_EQ(fieldNames(c.record).join(QLatin1Char(' ')).toUpper(), c.fields);
        EXPECT_FALSE(c.record.checkFieldValue());
        EXPECT_FALSE(c.record.fetchUniqueError());
        EXPECT_TRUE(c.record.addReferenceLineNo());
    }
    EXPECT_EQ(module.srPageAQ2().field(u"R_13").dataRemark(),
              QStringLiteral("截至上年度止尚未轉讓之延緩繳稅或緩課股數 (K，本年度認股者，K=F)"));
    EXPECT_EQ(module.srPageAQ2().field(u"R_08").fieldDataType(), FieldType::Number);
    EXPECT_EQ(module.srPageAQ1().fieldDefineText().filter(QStringLiteral("#R_08")).size(), 1);
    // R_12, R_15 and R_16 stay in the definition text behind a "#"; the pattern counts just these
    // three.
    EXPECT_EQ(module.srPageAQ2().fieldDefineText().filter(QRegularExpression(QStringLiteral("^#R_1[256],"))).size(), 3);
}

TEST(FilingLayoutsTest, CommentedOutFieldsAreAbsent)
{
    FilingModule module;
    EXPECT_THROW(module.srPageAQ1().field(u"R_08"), Error);
    for (const char16_t* name : {u"R_12", u"R_15", u"R_16"}) EXPECT_THROW(module.srPageAQ2().field(name), Error);
}

TEST(FilingLayoutsTest, CardsAreAttachedInTheirOrder)
{
    FilingModule module;
    const QList<RecordType*> expected = {&module.srPageAQ2(), &module.srPageAQ1(), &module.srPageAQ0()};
    // Compares pointers in order, so it fails when two cards swap places as well as when one is
    // missing or attached twice.
    EXPECT_EQ(module.sfC01().linkRecord(), expected);
    EXPECT_EQ(module.sfC01().leakedRecord(), &module.srGarbage());
    EXPECT_EQ(module.sfC01().loadingErrorRecord(), &module.srErrorLoading());
    EXPECT_EQ(module.sfC01().fileRecordLength(), 700);
    EXPECT_EQ(module.sfC01().minRecordLength(), 15);
    EXPECT_EQ(module.srPageAQ1().unique(), QStringLiteral("R_01;R_02"));
}

TEST(FilingLayoutsTest, LinesAreRoutedByTheirFirstValues)
{
    // A card is chosen by one value, compared exactly: the second for the header, the third for
    // the other two. So " 1" and "a000000" match nothing, one line can match two cards, and a
    // value that ends the line without a closing bar still counts.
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
        EXPECT_EQ(FilingModule::srPageAQ0RecordFetchBytes(c.line), c.aq0) << c.line.toStdString();
        EXPECT_EQ(FilingModule::srPageAQ1RecordFetchBytes(c.line), c.aq1) << c.line.toStdString();
        EXPECT_EQ(FilingModule::srPageAQ2RecordFetchBytes(c.line), c.aq2) << c.line.toStdString();
    }
}

TEST(FilingLayoutsTest, UntakenLinesReachTheGarbageWithTheirNumbers)
{
    QTemporaryDir dir;
    FilingModule module;
    readCards(module, writeFiling(dir, {headerCard(), card01({{"R_03", " 1"}}), "", card02(), "no bars at all"}));
    EXPECT_EQ(module.srPageAQ0().count(), 1);
    EXPECT_EQ(module.srPageAQ2().count(), 1);
    ASSERT_EQ(module.srGarbage().count(), 3);
    QStringList lineNumbers;
    RecordType& garbage = module.srGarbage();
    for (garbage.first(); !garbage.atEnd(); garbage.next()) lineNumbers << garbage.field(u"FromLineNo").beautifyStr();
    EXPECT_EQ(lineNumbers, (QStringList{"2", "3", "5"}));
    EXPECT_EQ(module.srErrorLoading().count(), 0);

    module.clear();
    EXPECT_EQ(module.srPageAQ0().count() + module.srPageAQ2().count() + module.srGarbage().count(), 0);
}

} // namespace
