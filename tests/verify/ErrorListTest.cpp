/*
 * Pins down what callers of ErrorList rely on: how a code is stripped of its brackets, how long
 * messages are broken, what adding, clearing and importing do to the items and the fatal flag, and
 * how the list is composed into text. Expected strings are spelled out to the last space and
 * carriage return, so a change in layout fails here. Several tests go on with one list from step
 * to step, which makes the order of their calls matter.
 */
#include "verify/ErrorList.h"
#include "platform/Error.h"
#include "verify/ErrorCatalog.h"

#include <gtest/gtest.h>

using namespace quillon;

namespace {

const QString kCR = QStringLiteral("\r");

// Padding around the brackets is dropped and a code without brackets passes through. Where the
// closing bracket comes before the opening one, or nothing stands between them, the result is
// empty.
TEST(ErrorListTest, GetStringIdFindsTheBareCode)
{
    const struct {
        QString text;
        QString id;
    } cases[] = {
        {QStringLiteral(" 《AQ03》 "), QStringLiteral("AQ03")},
        {QStringLiteral("AQ03"), QStringLiteral("AQ03")},
        {QStringLiteral("  AQ03 \t"), QStringLiteral("AQ03")},
        {QStringLiteral("》X 《"), QString()},
        {QStringLiteral(" 《》"), QString()},
        {QStringLiteral("》"), QString()},
        {QStringLiteral("xAQ03》"), QStringLiteral("AQ03")}, // no " 《": cut from the second character
        {QString(), QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorList::bareCode(c.text), c.id) << c.text.toStdString();
}

// Exactly 500 characters come back untouched, without a closing CR. From 501 on, each piece ends
// with CR and each one after the first is indented by 13 spaces: 1001 characters give pieces of
// 500, 500 and 1.
TEST(ErrorListTest, MessagesAreBrokenIntoPiecesOf500)
{
    const QString exact(500, QLatin1Char('a'));
    EXPECT_EQ(ErrorList::breakMessage(exact), exact);

    const QString longer = exact + QLatin1Char('b');
    EXPECT_EQ(ErrorList::breakMessage(longer), exact + kCR + QString(13, QLatin1Char(' ')) + QStringLiteral("b") + kCR);

    const QString twice = QString(1000, QLatin1Char('c')) + QStringLiteral("d");
    const QString indent(13, QLatin1Char(' '));
    EXPECT_EQ(ErrorList::breakMessage(twice), QString(500, QLatin1Char('c')) + kCR + indent + QString(500, QLatin1Char('c')) + kCR
                                                  + indent + QStringLiteral("d") + kCR);
}

TEST(ErrorListTest, APieceNeverEndsInsideASurrogatePair)
{
    // The pair takes the 500th and 501st UTF-16 units, so a cut at 500 would split it. The first
    // piece stops at 499 and the whole pair opens the next one.
    const QString msg = QString(499, QLatin1Char('a')) + QStringLiteral("\U00020000") + QStringLiteral("z");
    const QString broken = ErrorList::breakMessage(msg);
    EXPECT_EQ(broken, QString(499, QLatin1Char('a')) + kCR + QString(13, QLatin1Char(' ')) + QStringLiteral("\U00020000z") + kCR);
}

TEST(ErrorListTest, AddRecordsTheItemAndTheFatalFlag)
{
    ErrorList errors;
    EXPECT_TRUE(errors.canDuplicate());
    EXPECT_FALSE(errors.fatalError());

    errors.add(QStringLiteral(" 《02##》 "), QStringLiteral("m"), QStringLiteral("d"));
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.entry(0)->code, QStringLiteral(" 《0205》 "));
    EXPECT_FALSE(errors.fatalError()) << "02## is no catalog code";

    errors.add(QStringLiteral(" 《AQ05》 "), QStringLiteral("m"), QStringLiteral("d"));
    errors.add(QStringLiteral(" 《AQ05》 "), QStringLiteral("m2"), QStringLiteral("d2"));
    EXPECT_EQ(errors.count(), 3);
    EXPECT_TRUE(errors.fatalError());

    // With duplicates off the code alone decides: this item has a new message and detail, yet the
    // count stays at 3.
    errors.setCanDuplicate(false);
    errors.add(QStringLiteral(" 《AQ05》 "), QStringLiteral("m3"), QStringLiteral("d3"));
    EXPECT_EQ(errors.count(), 3);

    errors.setErrorListY(QStringLiteral("X"));
    errors.clear();
    EXPECT_EQ(errors.count(), 0);
    EXPECT_FALSE(errors.fatalError());
    EXPECT_EQ(errors.errorListY(), QStringList{QStringLiteral("X")});
}

// Of three items one is copied. The bare code of the copied item lands in errorListN, the codes of
// the two left out in errorListY.
TEST(ErrorListTest, InportErrorCopiesOnlyBlockingCodes)
{
    ErrorList rules;
    rules.add(QStringLiteral(" 《AQ03》 "), QStringLiteral("m1"), QStringLiteral("d1"));
    rules.add(QStringLiteral(" 《0103》 "), QStringLiteral("m2"), QStringLiteral("d2")); // flagged N
    rules.add(QStringLiteral(" 《ZZZZ》 "), QStringLiteral("m3"), QStringLiteral("d3")); // not in the catalog

    ErrorList shown;
    shown.inportError(rules);
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.entry(0)->code, QStringLiteral(" 《AQ03》 "));
    EXPECT_EQ(shown.entry(0)->detail, QStringLiteral("d1"));
    EXPECT_TRUE(shown.fatalError());
    EXPECT_EQ(shown.errorListN(), QStringList{QStringLiteral("AQ03")});
    EXPECT_EQ(shown.errorListY(), (QStringList{QStringLiteral("0103"), QStringLiteral("ZZZZ")}));

    // A clear keeps the recorded codes, as the desktop program's list does from run to run;
    // a list reused filing after filing forgets them.
    shown.clear();
    // The second import adds the same two codes again without merging them, hence 2 + 2 = 4.
    shown.inportError(rules);
    EXPECT_EQ(shown.errorListY().size(), 4);
    shown.forgetRecordedCodes();
    EXPECT_TRUE(shown.errorListY().isEmpty());
    EXPECT_TRUE(shown.errorListN().isEmpty());
}

TEST(ErrorListTest, ComposeErrorStrJoinsEveryItem)
{
    ErrorList errors;
    EXPECT_EQ(errors.listText(), QString());

    const QString message = ErrorCatalog::embedded()->getErrorCodeMessage(QStringLiteral("AQ05"));
    errors.add(QStringLiteral(" 《AQ05》 "), message, QStringLiteral("D"));
    errors.add(QStringLiteral("X"), QStringLiteral("M"), QStringLiteral("E"));
    const QString composed = errors.listText();
    EXPECT_TRUE(composed.startsWith(QStringLiteral("  《AQ05》   :租稅減免部分第Ａ２０頁資料型態檢查不符。")));
    // A message over 500 characters already ends with its own CR after breaking, so two CRs stand
    // before the detail, while the short "M" below has one. The bracketed code also gains a space
    // in front, which the plain "X" does not.
    const QString first = QStringLiteral("  《AQ05》   ") + message.left(500) + kCR + QString(13, QLatin1Char(' '))
                          + message.mid(500) + kCR + kCR + QStringLiteral("D") + kCR;
    EXPECT_EQ(composed, first + QStringLiteral("X  M\rE\r"));
}

// An index must name an existing item both for reading and for replacing; setEntry swaps the whole
// item.
TEST(ErrorListTest, AnIndexWithoutItemFails)
{
    ErrorList errors;
    errors.add(QStringLiteral("A"), QStringLiteral("m"), QStringLiteral("d"));
    errors.setEntry(0, {QStringLiteral("B"), QStringLiteral("n"), QStringLiteral("e")});
    EXPECT_EQ(errors.entry(0)->message, QStringLiteral("n"));
    // Caught by hand because the text is checked too: it ends with the refused index, here 1.
    try {
        errors.entry(1);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("陣列中不存在的引數1"));
    }
    EXPECT_THROW(errors.setEntry(-1, {}), Error);
}

} // namespace
