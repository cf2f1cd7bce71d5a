/*
 * Drives the small dialogs with synthetic keys, clicks and signals, then checks the texts, result
 * codes and messages they leave. The number and password tests hand the dialog a FakeSeams, which
 * records messages under a kind such as "error" or "info" for shownOf to read back. Calls that
 * block in a modal loop get their answer queued on a zero timer beforehand, since nothing after
 * the call runs until the dialog closes. The other dialogs are shown directly and read through
 * their accessors.
 */
#include "environment/SharedSettings.h"
#include "support/FakeSeams.h"
#include "ui/GradientButton.h"
#include "ui/MessageBoard.h"
#include "ui/PdfPasswordDialog.h"
#include "ui/VanDialog.h"
#include "ui/VersionDialog.h"
#include "ui/WaitDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace quillon;

namespace {

// An OK with too few characters raises one error and leaves the dialog open with its text, so the
// user can carry on typing. The same edit is then filled up and accepted.
TEST(GetVan, NineCharactersOnly)
{
    test::FakeSeams fake;
    VanDialog van(fake);
    van.show();
    EXPECT_EQ(van.windowTitle(), QStringLiteral("請輸入稅籍編號"));
    // With input methods off, an IME cannot compose wide characters into the edit.
    EXPECT_FALSE(van.vanEdit()->testAttribute(Qt::WA_InputMethodEnabled));

    QTest::keyClicks(van.vanEdit(), QStringLiteral("A1234567"));
    van.okButton()->click();
    ASSERT_EQ(fake.shownOf("error").size(), 1);
    EXPECT_EQ(fake.shownOf("error")[0].text, QStringLiteral("請輸入正確之稅籍編號!"));
    EXPECT_TRUE(van.isVisible());

    // The eight characters refused above are still there, so these keys append: 8 makes the ninth,
    // and 9 and X are dropped.
    QTest::keyClicks(van.vanEdit(), QStringLiteral("89X")); // the tenth character is not taken
    EXPECT_EQ(van.vanEdit()->text(), QStringLiteral("A12345678"));
    van.okButton()->click();
    EXPECT_EQ(van.result(), QDialog::Accepted);
    EXPECT_EQ(van.vanNo(), QStringLiteral("A12345678"));
}

// ASCII letters and punctuation pass, while a blank, a Chinese character and the full-width space
// U+3000 leave the text as it was.
TEST(GetVan, AcceptsAsciiPunctuationNotWideOrBlank)
{
    test::FakeSeams fake;
    VanDialog van(fake);
    van.show();
    QTest::keyClicks(van.vanEdit(), QStringLiteral("a-b.c"));
    QTest::keyClick(van.vanEdit(), Qt::Key_Space);
    // Wide characters have no plain key to click, so they go in by insert(), which still runs an
    // edit's validator where setText() would bypass it.
    van.vanEdit()->insert(QStringLiteral("中"));
    van.vanEdit()->insert(QStringLiteral("　"));
    EXPECT_EQ(van.vanEdit()->text(), QStringLiteral("a-b.c"));
}

// The dialog object can be reused: a second show() starts with an empty edit, and cancelling it
// also drops the number accepted the first time.
TEST(GetVan, ShowEmptiesAndCancelClears)
{
    test::FakeSeams fake;
    VanDialog van(fake);
    van.show();
    QTest::keyClicks(van.vanEdit(), QStringLiteral("123456789"));
    van.okButton()->click();
    // Asserted before the second show, so that the empty number at the end cannot come from a
    // first OK that never took.
    ASSERT_EQ(van.vanNo(), QStringLiteral("123456789"));
    van.show();
    EXPECT_TRUE(van.vanEdit()->text().isEmpty());
    van.cancelButton()->click();
    EXPECT_EQ(van.result(), QDialog::Rejected);
    EXPECT_TRUE(van.vanNo().isEmpty());
}

// One row of the table: what is typed into the two edits and the message OK must raise.
struct PasswordCase {
    QString first, second, message; // message empty: accepted
};

// Length is judged before equality. The first row breaks both rules, with seven characters and a
// different confirmation, yet only the length message appears. The second has the needed eight and
// differs in the last character alone.
TEST(PassWdSetUp, LengthThenEquality)
{
    const PasswordCase cases[] = {
        {QStringLiteral("abc1234"), QStringLiteral("zzz"), QStringLiteral("密碼需為8位以上英文數字！")},
        {QStringLiteral("abcd1234"), QStringLiteral("abcd1235"), QStringLiteral("兩次輸入的密碼不同，請再次確認！")},
        {QStringLiteral("abcd1234"), QStringLiteral("abcd1234"), QString()},
        {QStringLiteral("abcdefghij"), QStringLiteral("abcdefghij"), QString()},
    };
    for (const auto& c : cases) {
        // A new fake for each row keeps the count of one message from including those of earlier
        // rows.
        test::FakeSeams fake;
        PdfPasswordDialog dialog(fake);
        dialog.show();
        QTest::keyClicks(dialog.passwordEdit(), c.first);
        QTest::keyClicks(dialog.confirmationEdit(), c.second);
        dialog.okButton()->click();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(fake.shownOf("info").isEmpty()) << c.first.toStdString();
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.password(), c.first);
        } else {
            ASSERT_EQ(fake.shownOf("info").size(), 1) << c.first.toStdString();
            EXPECT_EQ(fake.shownOf("info")[0].text, c.message);
            EXPECT_EQ(fake.shownOf("info")[0].caption, QStringLiteral("系統提示訊息"));
            EXPECT_TRUE(dialog.isVisible());
            // A refused password is not handed out, even though its text is still in the edit.
            EXPECT_TRUE(dialog.password().isEmpty());
        }
    }
}

// Characters other than letters and digits are dropped without using up a place. The typed text
// holds thirteen letters and digits, of which the first ten stay: abc1234567.
TEST(PassWdSetUp, AtMostTenLettersOrDigitsMaskedUnlessHeld)
{
    test::FakeSeams fake;
    PdfPasswordDialog dialog(fake);
    dialog.show();
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    QTest::keyClicks(dialog.passwordEdit(), QStringLiteral("ab_c-1234567890"));
    EXPECT_EQ(dialog.passwordEdit()->text(), QStringLiteral("abc1234567"));
    EXPECT_EQ(dialog.passwordEdit()->echoMode(), QLineEdit::Password);
    // Press and release are sent separately because the text is readable only while the button is
    // down. The confirmation edit stays masked meanwhile.
    QTest::mousePress(dialog.revealPasswordButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.passwordEdit()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(dialog.confirmationEdit()->echoMode(), QLineEdit::Password);
    QTest::mouseRelease(dialog.revealPasswordButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.passwordEdit()->echoMode(), QLineEdit::Password);
}

// askPdfPassword creates its dialog itself and returns only when that is closed, giving the
// password after OK and nullopt after Cancel.
TEST(PassWdSetUp, AskReturnsPasswordOrNothing)
{
    test::FakeSeams fake;
    auto answer = [](bool ok) {
        // The timer fires inside the modal loop, after this lambda has returned, so ok has to be
        // captured by value.
        QTimer::singleShot(0, [ok] {
            // The test holds no pointer to the dialog, so it is found as the active modal widget.
            auto* d = qobject_cast<PdfPasswordDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            if (ok) {
                d->passwordEdit()->setText(QStringLiteral("Secret12"));
                d->confirmationEdit()->setText(QStringLiteral("Secret12"));
                d->okButton()->click();
            } else {
                d->cancelButton()->click();
            }
        });
    };
    answer(true);
    EXPECT_EQ(askPdfPassword(fake, nullptr), std::optional<QString>(QStringLiteral("Secret12")));
    answer(false);
    EXPECT_EQ(askPdfPassword(fake, nullptr), std::nullopt);
}

// Return in the first edit runs the same checks as OK: seven characters are refused with one
// message. Adding the 2 makes eight, and the keypad's Enter in the second edit then accepts.
TEST(PassWdSetUp, EnterInEitherEditIsTheOkButton)
{
    test::FakeSeams fake;
    PdfPasswordDialog dialog(fake);
    dialog.show();
    QTest::keyClicks(dialog.passwordEdit(), QStringLiteral("Secret1"));
    QTest::keyClick(dialog.passwordEdit(), Qt::Key_Return);
    ASSERT_EQ(fake.shownOf("info").size(), 1);
    EXPECT_EQ(fake.shownOf("info")[0].text, QStringLiteral("密碼需為8位以上英文數字！"));
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClicks(dialog.passwordEdit(), QStringLiteral("2"));
    QTest::keyClicks(dialog.confirmationEdit(), QStringLiteral("Secret12"));
    QTest::keyClick(dialog.confirmationEdit(), Qt::Key_Enter);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.password(), QStringLiteral("Secret12"));
}

// The period, version and name panels are read after show(). The maker from ContactTexts ends up
// in the second note.
TEST(VeriVersion, TextsOnShow)
{
    ContactTexts contacts;
    contacts.maker = QStringLiteral("測試公司");
    VersionDialog dialog(contacts);
    EXPECT_EQ(dialog.size(), QSize(671, 283));
    dialog.show();
    EXPECT_EQ(dialog.periodPanel()->text(), QStringLiteral(" 115年  5月  1日至115年  6月  1日"));
    EXPECT_EQ(dialog.versionPanel()->text(), QStringLiteral(" 第 115.00 版"));
    EXPECT_EQ(dialog.systemNamePanel()->text(), QStringLiteral(" Quillon"));
    EXPECT_EQ(dialog.notePanels()[1]->text(), QStringLiteral(" 軟體操作問題請電測試公司"));
    EXPECT_FALSE(dialog.versionCheckButton()->isVisible());
    // With the version check button hidden, the close button spans 5 to 665 of the 671 pixel
    // width.
    EXPECT_EQ(dialog.closeButton()->geometry().left(), 5);
    EXPECT_EQ(dialog.closeButton()->width(), 660);
    EXPECT_EQ(VersionDialog::versionLogLine(QStringLiteral("Quillon"), dialog.versionInfo()),
              QStringLiteral("執行版次: Quillon - 第 115.00 1150415"));
}

// Year, month and day are each padded to three places, so month 05 reads as two blanks and a 5. A
// date that is not all digits, or is empty, gives zeros instead of failing.
TEST(VeriVersion, PeriodFieldsAreThreeWideAndBadDigitsReadZero)
{
    EXPECT_EQ(VersionDialog::filingPeriodText(QStringLiteral("1150501"), QStringLiteral("1151231")),
              QStringLiteral(" 115年  5月  1日至115年 12月 31日"));
    EXPECT_EQ(VersionDialog::filingPeriodText(QStringLiteral("11x"), QString()),
              QStringLiteral("   0年  0月  0日至  0年  0月  0日"));
}

// The hover signals are emitted directly, so the result does not depend on where the real pointer
// is. Entering swaps the highlight, shadow and gradient colours, and leaving sets the resting
// ones.
TEST(VeriVersion, HoverColours)
{
    VersionDialog dialog(ContactTexts{});
    dialog.show();
    GradientButton& b = *dialog.closeButton();
    EXPECT_EQ(b.beginColor(), QColor(0, 196, 0));
    Q_EMIT b.onMouseEnter();
    EXPECT_EQ(b.btnHiliteClr(), QColor(Qt::yellow));
    EXPECT_EQ(b.btnShadowClr(), QColor(128, 0, 64));
    EXPECT_EQ(b.beginColor(), QColor(255, 128, 64));
    EXPECT_EQ(b.endColor(), QColor(255, 255, 128));
    Q_EMIT b.onMouseLeave();
    EXPECT_EQ(b.btnHiliteClr(), QColor(128, 255, 128));
    EXPECT_EQ(b.btnShadowClr(), QColor(0, 128, 0));
    EXPECT_EQ(b.endColor(), QColor(176, 249, 179));
    EXPECT_EQ(b.btnFrameSize(), 2);
    // The version check button has resting colours of its own, blue where the close button is
    // green.
    Q_EMIT dialog.versionCheckButton()->onMouseLeave();
    EXPECT_EQ(dialog.versionCheckButton()->beginColor(), QColor(0, 128, 255));
    EXPECT_EQ(dialog.versionCheckButton()->btnShadowClr(), QColor(0, 0, 160));
}

// showMessageBoard blocks until the close button is clicked, so the checks on the open board run
// from the timer. The CR LF in the text must count as one line break.
TEST(MsgDialog, ShowsTheTextModally)
{
    MessageBoard board;
    QTimer::singleShot(0, [&board] {
        EXPECT_TRUE(board.isVisible());
        EXPECT_EQ(board.messageView()->toPlainText(), QStringLiteral("第1行\n第2行"));
        board.closeButton()->click();
    });
    board.showMessageBoard(QStringLiteral("第1行\r\n第2行"));
    EXPECT_FALSE(board.isVisible());
    EXPECT_EQ(board.size(), QSize(497, 471));
}

// showWait returns at once and the window is not modal, so the caller can go on working. The
// animation runs only between showWait and hideWait.
TEST(Wait, ShownWithoutBlockingAndAnimated)
{
    WaitDialog wait;
    wait.showWait(QStringLiteral("申報資料檔案讀取中...請稍候..."));
    EXPECT_TRUE(wait.isVisible());
    EXPECT_FALSE(wait.isModal());
    EXPECT_TRUE(wait.animation()->isRunning());
    EXPECT_EQ(wait.messageLabel()->text(), QStringLiteral("申報資料檔案讀取中...請稍候..."));
    wait.hideWait();
    EXPECT_FALSE(wait.isVisible());
    EXPECT_FALSE(wait.animation()->isRunning());
}

} // namespace
