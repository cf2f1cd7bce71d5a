// The media label: the BAN, one tick for the chosen case type, never the year.
#include "reports/MediaLabelReport.h"

#include "FormsTestSupport.h"

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::test;

namespace {

// Registering during static initialisation puts the environment in place before main runs the
// tests. Googletest takes ownership of the object, so nothing here deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new FontsEnvironment);

int count(const QStringList& list, const QString& text)
{
    // Matches whole strings only, so a "v" inside a longer caption is not counted as a tick.
    return int(list.count(text));
}

} // namespace

TEST(MediaLabelTest, TicksOnlyTheChosenCaseTypeAndPrintsTheBan)
{
    LoadedFiling filing(kHeaderCard + kFirstCard);
    MediaLabelReport label;
    EXPECT_EQ(label.title, "媒體外標籤");

    struct Case {
        CaseKind caseType;
        const char* boxed;
        double tickY;
    } cases[] = {{CaseKind::FinalReturn, "□結算申報書", 61.1}, {CaseKind::Dissolution, "□決算申報書", 64.8}};
    // One report object for both, as the print dialog keeps it: the second label shows only
    // the newly chosen tick.
    for (const Case& c : cases) {
        label.setHeading(filing.data().srPageAQ1(), false, c.caseType);
        const ReportPageStore pages = label.prepare();
        ASSERT_EQ(pages.pageCount(), 1);
        const QList<DrawnText> texts = textsOf(pages, 0);
        const QStringList list = textList(texts);
        // A tick left over from the first pass would make this 2 on the second. The assertion also
        // stops the test before tick is dereferenced below, which has no null check of its own.
        ASSERT_EQ(count(list, "v"), 1) << int(c.caseType);
        const DrawnText* tick = findDrawn(texts, "v");
        const DrawnText* box = findDrawn(texts, QString::fromUtf8(c.boxed));
        ASSERT_TRUE(box);
        // The tick sits over the box: same column, same line (baselines within a millimetre).
        EXPECT_NEAR(tick->atMm.x(), 10.0 + 67.5 + 1.85, 1.5);
        EXPECT_NEAR(tick->atMm.y(), box->atMm.y(), 1.0);
        // The two expected heights are 10 + 61.1 + 3 = 74.1 and 10 + 64.8 + 3 = 77.8. They lie 3.7
        // mm apart, so a tolerance of 1.5 cannot accept a tick on the wrong row.
        EXPECT_NEAR(tick->atMm.y(), 10.0 + c.tickY + 3.0, 1.5);

        EXPECT_TRUE(list.contains("76397250"));
        EXPECT_FALSE(list.contains("114")) << "the year is never printed";
        EXPECT_TRUE(list.contains("年度"));
        EXPECT_TRUE(list.contains("序號:第　  片，總計:　  片"));
        EXPECT_TRUE(label.businessNameLabel().caption.isEmpty());
    }
}

TEST(MediaLabelTest, BanIsPrintedAsTheFieldGivesItAndItemsSitAtTheirPlaces)
{
    // The first field has seven digits, one short of the eight in the other test, so the trailing
    // blank expected below shows that the caption is not trimmed.
    LoadedFiling filing(kHeaderCard + "1234567|0000001|1|01|x|y|113|1|114\r\n");
    MediaLabelReport label;
    label.setHeading(filing.data().srPageAQ1(), true, CaseKind::FinalReturn);
    EXPECT_EQ(label.banLabel().caption, "1234567 ");
    const ReportPageStore pages = label.prepare();
    const QList<DrawnText> texts = textsOf(pages, 0);
    const DrawnText* ban = findDrawn(texts, "1234567 ");
    ASSERT_TRUE(ban);
    EXPECT_NEAR(ban->atMm.x(), 10.0 + 84.9, 0.5);
    const DrawnText* heading = findDrawn(texts, "統一編號:");
    ASSERT_TRUE(heading);
    EXPECT_NEAR(heading->atMm.x(), 10.0 + 65.9, 0.5);
    EXPECT_NEAR(heading->atMm.y(), ban->atMm.y(), 0.5);
    // The year label still receives its caption but is disabled, so a check of the caption alone
    // would not show whether the year is printed.
    EXPECT_FALSE(label.yearLabel().enabled);
    EXPECT_EQ(label.yearLabel().caption, "114");
}
