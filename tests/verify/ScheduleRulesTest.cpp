#include "verify/ScheduleRules.h"
#include "FilingFixture.h"
#include "verify/ErrorCatalog.h"
#include "verify/ErrorList.h"

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::test;

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString INDENT = QStringLiteral("             ");
const QString LINE_A = QStringLiteral("           第 ");
const QString LINE_B = QString(7, QChar(0x3000)) + QStringLiteral("第 ");
const QString LINE_C = QStringLiteral("          ") + QString(7, QChar(0x3000)) + QStringLiteral("第 ");
const QString AFTER_A = QStringLiteral("  行  ");
const QString AFTER_B = QStringLiteral(" 行  ");
const QString WIDE = QStringLiteral(" 格式錯誤(不可有全型或中文字)");

// The line number as its seven-character field gives it, filled up on the right: 2 becomes "2" and
// six blanks.
QString ln(int n)
{
    return QString::number(n).leftJustified(7, QLatin1Char(' '));
}
QString head(int n)
{
    return CRLF + INDENT + LINE_A + ln(n) + AFTER_A;
}
// Findings of one collector as an entry shows them. Where they begin with head(), its line break
// follows the one added here and leaves a blank line on top.
QString detail(const QString& collected)
{
    return CRLF + collected + CRLF + CRLF;
}

class RulesTest : public ::testing::Test {
protected:
    // Runs the rules over the lines; returns the rules' error list.
    const ErrorList& run(const QStringList& lines)
    {
        readCards(module, writeFiling(dir, lines));
        // Cleared before verify because verify adds to the list. The reference returned is to the
        // rules' own list, so a later verify or clear changes what the caller sees.
        rules.clear();
        rules.setData(&module.srPageAQ1(), &module.srPageAQ2());
        rules.verify();
        return rules.classError();
    }
    void expectOne(const ErrorList& errors, const QString& id, const QString& code, const QString& collected)
    {
        // An ASSERT, as the lines after it read entry 0 and need it to exist.
        ASSERT_EQ(errors.count(), 1);
        EXPECT_EQ(errors.entry(0)->code, id);
        EXPECT_EQ(errors.entry(0)->message, ErrorList::breakMessage(ErrorCatalog::embedded()->getErrorCodeMessage(code)));
        EXPECT_EQ(errors.entry(0)->detail, detail(collected));
    }

    QTemporaryDir dir;
    // The rules are given the addresses of this module's pages, so the module has to stay alive
    // for as long as they may verify.
    FilingModule module;
    ScheduleRules rules;
};

TEST_F(RulesTest, CleanCardsLeaveTheListEmpty)
{
    EXPECT_EQ(run({headerCard(), card01(), card02()}).count(), 0);
    EXPECT_EQ(rules.detailCount(), 1);
}

TEST_F(RulesTest, G1ItemNumberAndNameOfThe01Cards)
{
    const ErrorList& errors = run({headerCard(), card01({{"R_04", "00"}}), card01({{"R_04", "1"}}),
                                   card01({{"R_04", ""}, {"R_05", " "}}), card01({{"R_04", "10"}})});
    const QString item = QStringLiteral("「技術或智慧財產權入股之專利權或專門技術項號」欄位");
    expectOne(errors, QStringLiteral(" 《AQ03》 "), QStringLiteral("AQ03"),
              head(2) + item + QStringLiteral("：【00】") + head(3) + item + QStringLiteral("：【1 】") + head(4) + item
                  + QStringLiteral("空白") + head(4) + QStringLiteral("「技術或智慧財產權入股之專利權或專門技術名稱」欄位空白"));
}

TEST_F(RulesTest, G2ItemNumberOfThe02Cards)
{
    const ErrorList& errors =
        run({headerCard(), card01(), card02({{"R_04", "0"}}), card02({{"R_04", ""}, {"R_05", ""}}), card02({{"R_04", "-0"}})});
    const QString item = QStringLiteral("「技術或智慧財產權入股之專利權或專門技術項號」欄位");
    expectOne(errors, QStringLiteral(" 《AQ03》 "), QStringLiteral("AQ03"),
              head(3) + item + QStringLiteral("：【0 】") + head(4) + item + QStringLiteral("空白") + head(5) + item
                  + QStringLiteral("：【-0】"));
}

TEST_F(RulesTest, G3IdentificationNumberByItsKind)
{
    const ErrorList& errors = run({headerCard(), card01(), card02({{"R_06", "A123456788"}}), card02({{"R_07", "3"}}),
                                   card02({{"R_06", ""}}), card02({{"R_06", "76397250"}, {"R_07", "4"}})});
    const QString wrong = QStringLiteral("「本次技術或智慧財產權入股作價認股資料統一編號或身分證字號」有誤：");
    expectOne(errors, QStringLiteral(" 《AQ04》 "), QStringLiteral("AQ04"),
              head(3) + wrong + QStringLiteral("A123456788") + head(4) + wrong + QStringLiteral("A123456789") + head(5) + wrong
                  + QString(10, QLatin1Char(' ')));
}

// The rules see a U+FEFF in an ID: not a BAN (AQ04), and a character outside ASCII (AQ05).
TEST_F(RulesTest, AByteOrderMarkInAnIdIsSeen)
{
    const ErrorList& errors =
        run({headerCard(), card01(), card02({{"R_06", QChar(0xFEFF) + QStringLiteral("12345675")}, {"R_07", "4"}})});
    QStringList ids;
    for (int i = 0; i < errors.count(); ++i) ids << errors.entry(i)->code;
    EXPECT_TRUE(ids.contains(QStringLiteral(" 《AQ04》 "))) << ids.join(u',').toStdString();
    EXPECT_TRUE(ids.contains(QStringLiteral(" 《AQ05》 "))) << ids.join(u',').toStdString();
}

TEST_F(RulesTest, G4WideCharactersAndTheYearOfThe01Cards)
{
    // Read past the year check of a load: the rules see every 01 card.
    const ErrorList& errors = run({headerCard(), card01({{"R_07", "１１３"}}), card01({{"R_10", "11"}}),
                                   card01({{"R_10", "１１４"}}), card01({{"R_10", "1.4"}})});
    const QString yearLabel = QStringLiteral("以技術或享有所有權之智慧財產權作價入股選擇緩課申報明細表年度");
    const QString notDigits = QStringLiteral(" 行  ") + yearLabel + QStringLiteral("︰【");
    expectOne(errors, QStringLiteral(" 《AQ05》 "), QStringLiteral("AQ05"),
              LINE_B + ln(2) + AFTER_A + QStringLiteral("【認股年度 (A)】：１１３") + WIDE + CRLF + LINE_B + ln(3) + notDigits
                  + QStringLiteral("11 】") + CRLF + LINE_B + ln(4) + AFTER_A + QStringLiteral("【") + yearLabel
                  + QStringLiteral("】：１１４") + WIDE + CRLF + LINE_B + ln(4) + notDigits + QStringLiteral("１１４】") + CRLF);
}

TEST_F(RulesTest, G5FormOfThe02Cards)
{
    const ErrorList& errors =
        run({headerCard(), card01(), card02({{"R_08", "123.4567"}, {"R_09", "-5"}}), card02({{"R_08", "1-5"}}),
             card02({{"R_09", "12J"}}), card02({{"R_05", "張雅婷"}, {"R_06", "C２２"}, {"R_07", "5"}, {"R_14", "!"}})});
    const QString price = QStringLiteral("【每股發行(認購)價格(E)】：");
    const QString shares = QStringLiteral("【作價認股之股數(F)】：");
    expectOne(errors, QStringLiteral(" 《AQ05》 "), QStringLiteral("AQ05"),
              LINE_C + ln(4) + AFTER_B + price + QStringLiteral("1-5").leftJustified(15) + CRLF + LINE_C + ln(5) + AFTER_B
                  + shares + QStringLiteral("12J").leftJustified(10) + CRLF + LINE_C + ln(5) + AFTER_B + shares
                  + QStringLiteral("12J").leftJustified(10) + CRLF + LINE_C + ln(6) + AFTER_A
                  + QStringLiteral("【統一編號或身分證字號 (D)】：") + QStringLiteral("C２２").leftJustified(10) + WIDE + CRLF
                  + LINE_C + ln(6) + AFTER_B + QStringLiteral("【轉讓或撥轉至往來證券商保管劃撥帳戶股數 (L)】：")
                  + QStringLiteral("!").leftJustified(10) + CRLF + LINE_C + ln(6) + AFTER_B
                  + QStringLiteral("【轉讓或撥轉至往來證券商保管劃撥帳戶股數 (L)】：") + QStringLiteral("!").leftJustified(10)
                  + CRLF);
}

TEST_F(RulesTest, CollectorsAreReportedInTheirOrderAndVerifyAdds)
{
    const QStringList lines = {headerCard(),
                               card01({{"R_07", "１"}}),
                               card01({{"R_05", ""}}),
                               card02({{"R_09", "x"}}),
                               card02({{"R_04", "00"}}),
                               card02({{"R_07", "9"}})};
    const ErrorList& errors = run(lines);
    QStringList ids;
    for (int i = 0; i < errors.count(); ++i) ids << errors.entry(i)->code;
    EXPECT_EQ(ids, (QStringList{" 《AQ03》 ", " 《AQ03》 ", " 《AQ04》 ", " 《AQ05》 ", " 《AQ05》 "}));
    EXPECT_EQ(errors.entry(0)->detail,
              detail(head(3) + QStringLiteral("「技術或智慧財產權入股之專利權或專門技術名稱」欄位空白")));
    EXPECT_EQ(errors.entry(1)->detail,
              detail(head(5) + QStringLiteral("「技術或智慧財產權入股之專利權或專門技術項號」欄位：【00】")));

    // A second run over the same cards without clear: 5 + 5 entries.
    rules.verify();
    EXPECT_EQ(rules.classError().count(), 10);
    rules.clear();
    EXPECT_EQ(rules.classError().count(), 0);
}

} // namespace
