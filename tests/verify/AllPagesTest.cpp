/*
 * Loads filing files through TdmAllPages and checks the outcome, the exact text of the fatal
 * messages and what stays loaded. LoadFiling either keeps the cards for ApplyRules or reports why
 * it could not, and after a failure the tests expect empty card lists and a closed data file.
 * ApplyRules then runs the rules over the loaded cards and fills a TError. The message helpers
 * rebuild the expected text piece by piece, so spacing and full-width characters count.
 */
#include "FilingFixture.h"
#include "verify/AllPages.h"
#include "verify/ErrorList.h"
#include "verify/OrvPageAQ0.h"

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::test;

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Expected message for a line whose BAN differs from the one in the file name. The caller passes n
// already padded to four characters, such as "   2", because the padding is part of the text.
QString mismatch(const QString& n, const QString& ban = kBan)
{
    return QStringLiteral("　第　") + n + QStringLiteral("　行【") + ban + QStringLiteral(".C01】檔案：「統一編號」資料與檔名不符，無法審核！") + CRLF;
}
// Expected message for a line that fits no card format; it takes the same padded number as
// mismatch().
QString unmatched(const QString& n)
{
    return QStringLiteral("　第　") + n + QStringLiteral("　行【") + kBan + QStringLiteral(".C01】檔案： 資料內容無法對應到正確媒申格式") + CRLF;
}
// The leading CR LF leaves a blank line between the last listed message and this note.
const QString kLimitNote = CRLF + QStringLiteral("　　格式錯誤資料超過７０筆，以下資料行數不詳列！") + CRLF;

// Each test gets a new module, rule set, error list and temporary folder, so nothing carries over
// unless a test loads twice itself.
class LoadFilingTest : public ::testing::Test {
protected:
    TLoadOutcome load(const QString& fixture, const QString& ban = kBan)
    {
        return module.LoadFiling(DataPath(QStringLiteral("verify/") + fixture), ban);
    }
    // What a failed load must leave behind: no cards, no unmatched lines and no open data file.
    // The three counts are added up because a zero sum means that each list is empty.
    void expectCleared()
    {
        EXPECT_EQ(module.srPageAQ0().Count() + module.srPageAQ1().Count() + module.srPageAQ2().Count(), 0);
        EXPECT_EQ(module.srGarbage().Count(), 0);
        EXPECT_TRUE(module.sfC01().DataFileName().isEmpty());
        EXPECT_FALSE(module.sfC01().Active());
    }

    TdmAllPages module;
    TORV_PAGEAQ0 rules;
    TError errors;
    QTemporaryDir dir;
};

TEST_F(LoadFilingTest, ACleanFilingLoadsAndHasNoErrors)
{
    ASSERT_EQ(load(QStringLiteral("clean.C01")), TLoadOutcome::Loaded);
    EXPECT_EQ(module.FatalErrorCount(), 0);
    EXPECT_FALSE(module.FatalError());
    EXPECT_EQ(module.TxtExt(), QStringLiteral(".C01"));
    EXPECT_EQ(module.srPageAQ0().Count(), 1);
    EXPECT_EQ(module.srPageAQ1().Count(), 1);
    EXPECT_EQ(module.srPageAQ2().Count(), 1);
    // The data file stays open after a good load and is closed by ApplyRules, as the check after
    // the run shows.
    EXPECT_TRUE(module.sfC01().Active());

    EXPECT_EQ(module.ApplyRules(rules, errors), 0);
    EXPECT_FALSE(module.sfC01().Active());
    EXPECT_EQ(errors.ComposeErrorStr(), QString());
}

TEST_F(LoadFilingTest, AnInvalidFileNameBanIsFatal)
{
    // The BAN passed in agrees with the file's name, so the fault lies in the number itself and
    // gives a single message for the whole file.
    ASSERT_EQ(load(QStringLiteral("12345678.C01"), QStringLiteral("12345678")), TLoadOutcome::Fatal);
    EXPECT_EQ(module.FatalErrorMessage(),
              QStringLiteral("　媒體申報檔案【12345678.C01】檔名之統一編號邏輯檢查有誤，無法審核！") + CRLF);
    EXPECT_EQ(module.FatalErrorCount(), 1);
    EXPECT_TRUE(module.FatalError());
    expectCleared();
}

TEST_F(LoadFilingTest, EveryLineWithAnotherBanIsListedWithTheUnmatchedLines)
{
    ASSERT_EQ(load(QStringLiteral("other-ban.C01")), TLoadOutcome::Fatal);
    EXPECT_EQ(module.FatalErrorMessage(),
              mismatch(QStringLiteral("   2")) + mismatch(QStringLiteral("   4")) + unmatched(QStringLiteral("   5")));
    EXPECT_EQ(module.FatalErrorCount(), 3);
    expectCleared();
}

TEST_F(LoadFilingTest, TheListStopsAtSeventyFatalLines)
{
    // The message about the file name uses up one of the seventy places. With a valid name 70 line
    // messages are listed, with an invalid one only 69, and the count is 70 both times although
    // 100 lines are faulty.
    for (const bool validName : {true, false}) {
        const QString ban = validName ? kBan : QStringLiteral("12345678");
        QStringList lines;
        for (int i = 1; i <= 100; ++i) lines << Card01({{"R_01", QStringLiteral("12345675")}});
        ASSERT_EQ(module.LoadFiling(WriteFiling(dir, lines), ban), TLoadOutcome::Fatal);

        QString expected = validName ? QString()
                                     : QStringLiteral("　媒體申報檔案【12345678.C01】檔名之統一編號邏輯檢查有誤，無法審核！") + CRLF;
        for (int n = 1; n <= (validName ? 70 : 69); ++n)
            expected += mismatch(QString::number(n).rightJustified(4, QLatin1Char(' ')), ban);
        expected += kLimitNote;
        EXPECT_EQ(module.FatalErrorMessage(), expected) << validName;
        EXPECT_EQ(module.FatalErrorCount(), 70);
        expectCleared();
    }
}

TEST_F(LoadFilingTest, AWrongDataYearWinsOverOtherFaults)
{
    // The year gets its own outcome instead of Fatal, and the year text is read through
    // WrongYear().
    ASSERT_EQ(load(QStringLiteral("wrong-year.C01")), TLoadOutcome::WrongYear);
    EXPECT_EQ(module.WrongYear(), QStringLiteral("113"));
    expectCleared();
}

TEST_F(LoadFilingTest, AFilingWithoutA01CardIsFatal)
{
    ASSERT_EQ(load(QStringLiteral("no-01.C01")), TLoadOutcome::Fatal);
    EXPECT_EQ(module.FatalErrorMessage(),
              QStringLiteral("　第　   1　行【76397250.C01】檔案： 01卡資料錯誤或缺漏, 請檢查流水號是否為[0000000]！") + CRLF);
    EXPECT_EQ(module.FatalErrorCount(), 1);
}

TEST_F(LoadFilingTest, LinesNoCardTakesAreAllListed)
{
    ASSERT_EQ(load(QStringLiteral("unmatched.C01")), TLoadOutcome::Fatal);
    // The empty line 4 also carries no BAN.
    EXPECT_EQ(module.FatalErrorMessage(), mismatch(QStringLiteral("   4")) + unmatched(QStringLiteral("   4"))
                                              + unmatched(QStringLiteral("   5")) + unmatched(QStringLiteral("   6"))
                                              + unmatched(QStringLiteral("   7")));
    EXPECT_EQ(module.FatalErrorCount(), 5);
}

TEST_F(LoadFilingTest, AnEmptyOrMissingFileHasNoData)
{
    EXPECT_EQ(load(QStringLiteral("empty.C01")), TLoadOutcome::NoData);
    expectCleared();
    // A file that does not exist is treated like an empty one and adds no fatal message.
    EXPECT_EQ(load(QStringLiteral("absent.C01")), TLoadOutcome::NoData);
    EXPECT_EQ(module.FatalErrorCount(), 0);
}

TEST_F(LoadFilingTest, RulesRunOverTheLoadedCards)
{
    ASSERT_EQ(load(QStringLiteral("rule-errors.C01")), TLoadOutcome::Loaded);
    EXPECT_EQ(module.ApplyRules(rules, errors), 5);
    QStringList ids;
    for (int i = 0; i < errors.Count(); ++i) ids << errors.GetErrorMsg(i)->Err_ID;
    // Err_ID keeps the brackets and the spaces around the code, while ErrorListN holds the bare
    // codes. Both keep repeats, one entry for each fault found.
    EXPECT_EQ(ids, (QStringList{" 《AQ03》 ", " 《AQ03》 ", " 《AQ04》 ", " 《AQ05》 ", " 《AQ05》 "}));
    EXPECT_EQ(errors.ErrorListN(), (QStringList{"AQ03", "AQ03", "AQ04", "AQ05", "AQ05"}));
    EXPECT_TRUE(errors.ComposeErrorStr().startsWith(QStringLiteral("  《AQ03》   :租稅減免部分第Ａ２０頁")));

    // The next run starts from nothing.
    ASSERT_EQ(load(QStringLiteral("clean.C01")), TLoadOutcome::Loaded);
    // The same errors object is used again, so the five earlier errors must not be counted in this
    // run.
    EXPECT_EQ(module.ApplyRules(rules, errors), 0);
}

TEST_F(LoadFilingTest, ModulesAreIndependent)
{
    TdmAllPages other;
    ASSERT_EQ(load(QStringLiteral("clean.C01")), TLoadOutcome::Loaded);
    // The failed load in the second module comes between loading and checking the first. State
    // shared between modules would empty the first one's cards or give it a fatal count.
    ASSERT_EQ(other.LoadFiling(DataPath(QStringLiteral("verify/no-01.C01")), kBan), TLoadOutcome::Fatal);
    EXPECT_EQ(module.srPageAQ1().Count(), 1);
    EXPECT_EQ(module.FatalErrorCount(), 0);
    EXPECT_EQ(module.ApplyRules(rules, errors), 0);
}

} // namespace
