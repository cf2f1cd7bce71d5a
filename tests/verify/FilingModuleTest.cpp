/*
 * Exercises loading a filing into FilingModule and running the rules over what was loaded. Most
 * tests pass a fixture or a generated file through load() or loadFiling, then compare the outcome,
 * the exact fatal text, the error count and the record sets the module holds. The expected text
 * comes from small builders that take a line number and a BAN, so a change of wording or spacing
 * in the module shows up here. Module, rules and error list belong to one test, yet some tests
 * load twice in the same module to show that nothing of the first load remains. The last test
 * skips loadFiling and hands loadCards bytes held in memory.
 */
#include "verify/FilingModule.h"
#include "FilingFixture.h"
#include "verify/ErrorList.h"
#include "verify/ScheduleRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace quillon;
using namespace quillon::test;

namespace {

const QString CRLF = QStringLiteral("\r\n");

// The caller passes the line number already padded to four places, such as "   2". The ban is the
// one the load was given, and the message builds the file name from it.
QString mismatch(const QString& n, const QString& ban = kBan)
{
    return QStringLiteral("　第　") + n + QStringLiteral("　行【") + ban
           + QStringLiteral(".C01】檔案：「統一編號」資料與檔名不符，無法審核！") + CRLF;
}
QString unmatched(const QString& n)
{
    return QStringLiteral("　第　") + n + QStringLiteral("　行【") + kBan
           + QStringLiteral(".C01】檔案： 資料內容無法對應到正確媒申格式") + CRLF;
}
// Starts with a line break of its own although the last listed line already ends in one, so a
// blank line stands before the note.
const QString kLimitNote = CRLF + QStringLiteral("　　格式錯誤資料超過７０筆，以下資料行數不詳列！") + CRLF;

class LoadFilingTest : public ::testing::Test {
protected:
    // The BAN is passed separately from the path, so a fixture called clean.C01 can be loaded as
    // the filing of kBan.
    LoadOutcome load(const QString& fixture, const QString& ban = kBan)
    {
        const QString path = dataPath(QStringLiteral("verify/") + fixture);
        return module.loadFiling(readBytes(path), path, ban);
    }
    // What a load that did not succeed has to leave behind: no cards, no garbage lines, and the
    // text file closed with its name emptied. The three page counts are added up because any card
    // left on one of them is a failure.
    void expectCleared()
    {
        EXPECT_EQ(module.srPageAQ0().count() + module.srPageAQ1().count() + module.srPageAQ2().count(), 0);
        EXPECT_EQ(module.srGarbage().count(), 0);
        EXPECT_TRUE(module.sfC01().dataFileName().isEmpty());
        EXPECT_FALSE(module.sfC01().active());
    }

    FilingModule module;
    ScheduleRules rules;
    ErrorList errors;
    QTemporaryDir dir;
};

TEST_F(LoadFilingTest, ACleanFilingLoadsAndHasNoErrors)
{
    ASSERT_EQ(load(QStringLiteral("clean.C01")), LoadOutcome::Loaded);
    EXPECT_EQ(module.fatalErrorCount(), 0);
    EXPECT_FALSE(module.fatalError());
    EXPECT_EQ(module.txtExt(), QStringLiteral(".C01"));
    EXPECT_EQ(module.srPageAQ0().count(), 1);
    EXPECT_EQ(module.srPageAQ1().count(), 1);
    EXPECT_EQ(module.srPageAQ2().count(), 1);
    EXPECT_TRUE(module.sfC01().active());

    // Running the rules also closes the text file: it is active after the load and no longer
    // active afterwards, even when there are no errors.
    EXPECT_EQ(module.applyRules(rules, errors), 0);
    EXPECT_FALSE(module.sfC01().active());
    EXPECT_EQ(errors.listText(), QString());
}

TEST_F(LoadFilingTest, AnInvalidFileNameBanIsFatal)
{
    ASSERT_EQ(load(QStringLiteral("12345678.C01"), QStringLiteral("12345678")), LoadOutcome::Fatal);
    EXPECT_EQ(module.fatalErrorMessage(),
              QStringLiteral("　媒體申報檔案【12345678.C01】檔名之統一編號邏輯檢查有誤，無法審核！") + CRLF);
    EXPECT_EQ(module.fatalErrorCount(), 1);
    EXPECT_TRUE(module.fatalError());
    expectCleared();
}

TEST_F(LoadFilingTest, EveryLineWithAnotherBanIsListedWithTheUnmatchedLines)
{
    ASSERT_EQ(load(QStringLiteral("other-ban.C01")), LoadOutcome::Fatal);
    EXPECT_EQ(module.fatalErrorMessage(),
              mismatch(QStringLiteral("   2")) + mismatch(QStringLiteral("   4")) + unmatched(QStringLiteral("   5")));
    EXPECT_EQ(module.fatalErrorCount(), 3);
    expectCleared();
}

TEST_F(LoadFilingTest, TheListStopsAtSeventyFatalLines)
{
    for (const bool validName : {true, false}) {
        const QString ban = validName ? kBan : QStringLiteral("12345678");
        QStringList lines;
        // Each of the 100 lines carries a BAN that differs from both names tried, so every line
        // alone is a mismatch and the limit is certain to be reached.
        for (int i = 1; i <= 100; ++i) lines << card01({{"R_01", QStringLiteral("12345675")}});
        const QString path = writeFiling(dir, lines);
        ASSERT_EQ(module.loadFiling(readBytes(path), path, ban), LoadOutcome::Fatal);

        QString expected =
            validName ? QString() : QStringLiteral("　媒體申報檔案【12345678.C01】檔名之統一編號邏輯檢查有誤，無法審核！") + CRLF;
        for (int n = 1; n <= (validName ? 70 : 69); ++n)
            expected += mismatch(QString::number(n).rightJustified(4, QLatin1Char(' ')), ban);
        expected += kLimitNote;
        EXPECT_EQ(module.fatalErrorMessage(), expected) << validName;
        EXPECT_EQ(module.fatalErrorCount(), 70);
        expectCleared();
    }
}

TEST_F(LoadFilingTest, AWrongDataYearWinsOverOtherFaults)
{
    ASSERT_EQ(load(QStringLiteral("wrong-year.C01")), LoadOutcome::WrongYear);
    // The year has to outlive the clearing of the cards, because the caller still needs it for its
    // message.
    EXPECT_EQ(module.wrongYear(), QStringLiteral("113"));
    expectCleared();
}

TEST_F(LoadFilingTest, AFilingWithoutA01CardIsFatal)
{
    ASSERT_EQ(load(QStringLiteral("no-01.C01")), LoadOutcome::Fatal);
    EXPECT_EQ(module.fatalErrorMessage(),
              QStringLiteral("　第　   1　行【76397250.C01】檔案： 01卡資料錯誤或缺漏, 請檢查流水號是否為[0000000]！") + CRLF);
    EXPECT_EQ(module.fatalErrorCount(), 1);
}

TEST_F(LoadFilingTest, LinesNoCardTakesAreAllListed)
{
    ASSERT_EQ(load(QStringLiteral("unmatched.C01")), LoadOutcome::Fatal);
    // The empty line 4 also carries no BAN.
    EXPECT_EQ(module.fatalErrorMessage(), mismatch(QStringLiteral("   4")) + unmatched(QStringLiteral("   4"))
                                              + unmatched(QStringLiteral("   5")) + unmatched(QStringLiteral("   6"))
                                              + unmatched(QStringLiteral("   7")));
    EXPECT_EQ(module.fatalErrorCount(), 5);
}

TEST_F(LoadFilingTest, AnEmptyOrMissingFileHasNoData)
{
    EXPECT_EQ(load(QStringLiteral("empty.C01")), LoadOutcome::NoData);
    expectCleared();
    // An absent path gives the same outcome as an empty file, and neither adds a fatal error.
    EXPECT_EQ(load(QStringLiteral("absent.C01")), LoadOutcome::NoData);
    EXPECT_EQ(module.fatalErrorCount(), 0);
}

TEST_F(LoadFilingTest, RulesRunOverTheLoadedCards)
{
    ASSERT_EQ(load(QStringLiteral("rule-errors.C01")), LoadOutcome::Loaded);
    EXPECT_EQ(module.applyRules(rules, errors), 5);
    QStringList ids;
    for (int i = 0; i < errors.count(); ++i) ids << errors.entry(i)->code;
    EXPECT_EQ(ids, (QStringList{" 《AQ03》 ", " 《AQ03》 ", " 《AQ04》 ", " 《AQ05》 ", " 《AQ05》 "}));
    // The same five entries by their bare codes, without the brackets and blanks of the displayed
    // form. A code comes twice because findings on 01 cards and on 02 cards form separate entries.
    EXPECT_EQ(errors.errorListN(), (QStringList{"AQ03", "AQ03", "AQ04", "AQ05", "AQ05"}));
    EXPECT_TRUE(errors.listText().startsWith(QStringLiteral("  《AQ03》   :租稅減免部分第Ａ２０頁")));

    // The next run starts from nothing.
    ASSERT_EQ(load(QStringLiteral("clean.C01")), LoadOutcome::Loaded);
    EXPECT_EQ(module.applyRules(rules, errors), 0);
}

// A decrypted filing may start with a byte-order mark that no earlier step looked at: it is
// part of line 1's BAN, which then differs from the file name's.
TEST_F(LoadFilingTest, AByteOrderMarkIsPartOfTheFirstBan)
{
    const QString path = writeFiling(dir, {QChar(0xFEFF) + headerCard(), card01(), card02()});
    ASSERT_EQ(module.loadFiling(readBytes(path), path, kBan), LoadOutcome::Fatal);
    EXPECT_EQ(module.fatalErrorMessage(), mismatch(QStringLiteral("   1")));
    EXPECT_EQ(module.fatalErrorCount(), 1);
}

TEST_F(LoadFilingTest, ModulesAreIndependent)
{
    FilingModule other;
    ASSERT_EQ(load(QStringLiteral("clean.C01")), LoadOutcome::Loaded);
    const QString path = dataPath(QStringLiteral("verify/no-01.C01"));
    ASSERT_EQ(other.loadFiling(readBytes(path), path, kBan), LoadOutcome::Fatal);
    // Looked at only after the other module has failed, so shared state between the two would show
    // as lost cards or a fatal count here.
    EXPECT_EQ(module.srPageAQ1().count(), 1);
    EXPECT_EQ(module.fatalErrorCount(), 0);
    EXPECT_EQ(module.applyRules(rules, errors), 0);
}

// A filing's bytes changed in place between two loads, so that its line lies where it lay
// before with its "|" elsewhere: the cards take the line as it reads now.
TEST_F(LoadFilingTest, BytesChangedInPlaceAreRoutedAsTheyReadNow)
{
    const QByteArray card = card02().toUtf8();
    // R_02 has six characters in place of seven and R_03 two in place of one, which keeps the
    // length.
    const QByteArray moved = card02({{"R_02", "000000"}, {"R_03", "22"}}).toUtf8();
    ASSERT_EQ(moved.size(), card.size()); // the second "|" one byte sooner
    std::vector<char> buffer(card.begin(), card.end());
    // fromRawData does not copy: the array points into buffer, which must outlive it and must not
    // be resized.
    const QByteArray bytes = QByteArray::fromRawData(buffer.data(), qsizetype(buffer.size()));
    module.loadCards(bytes, QStringLiteral("in memory"), kBan);
    EXPECT_EQ(module.srPageAQ2().count(), 1);
    EXPECT_EQ(module.srGarbage().count(), 0);

    // Overwrites the bytes behind the same address and length, so a split remembered from the
    // first load would be wrong now. The copy stays within buffer because the sizes were asserted
    // equal.
    std::copy(moved.begin(), moved.end(), buffer.begin());
    module.loadCards(bytes, QStringLiteral("in memory"), kBan);
    EXPECT_EQ(module.srPageAQ2().count(), 0);
    // One garbage line and no 02 card: the second load replaces the cards of the first instead of
    // adding to them.
    EXPECT_EQ(module.srGarbage().count(), 1);
}

} // namespace
