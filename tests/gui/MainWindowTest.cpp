/*
 * Drives the main window and its dialogs through fake seams, without a user at the screen. The
 * first tests check captions, the text blocks and their places on the background, and that
 * triggered menu actions reach the shell, the dialogs or the error display. The fixture further
 * down runs the verify command on sample filings copied into a temporary program folder, then
 * reads what the fake recorded and what a real error dialog displayed. Dialogs that block are
 * answered by zero-delay timers, which have to be queued before the command that opens the dialog.
 */
#include "ui/MainWindow.h"
#include "environment/FolderLayout.h"
#include "platform/Error.h"
#include "reports/ViewerNotice.h"
#include "support/FakeSeams.h"
#include "support/OpenerEnvironment.h"
#include "support/TestFiles.h"
#include "ui/ErrorDialog.h"
#include "ui/GradientButton.h"
#include "ui/LineListView.h"
#include "ui/QtSeams.h"
#include "ui/TitlePicture.h"
#include "ui/VanDialog.h"
#include "verify/FilingModule.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace quillon;

namespace {

// The values reappear in expectations further down: the toll-free number ends the version block,
// and the help page is the address the shell is asked to open.
ContactTexts sampleContacts()
{
    ContactTexts c;
    c.agency = QStringLiteral("財政部");
    c.maker = QStringLiteral("範例資訊");
    c.portal = QStringLiteral("https://portal.example.invalid");
    c.helpPage = QStringLiteral("https://portal.example.invalid/alltax.html?id=4");
    c.tollFree = QStringLiteral("0800-000-321");
    return c;
}

TEST(MainWindow, MenuCaptions)
{
    test::FakeSeams fake;
    MainWindow form(fake.seams(), sampleContacts());
    EXPECT_EQ(form.windowTitle(), kMainCaption);
    const QList<QAction*> menus = form.menuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("　功能表選項　"));
    EXPECT_EQ(menus[1]->text(), QStringLiteral("　說　　明　"));
    QStringList items;
    // Separators become "-", so one list comparison covers the captions, their order and where the
    // separators stand.
    for (QAction* a : form.functionMenu()->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, QStringList({QStringLiteral("前  端  審  核 &Verify"), QStringLiteral("-"),
                                  QStringLiteral("列  印  報  表  &Print"), QStringLiteral("-"),
                                  QStringLiteral("離              開 &Exit")}));
    // The list is reused; without clearing it, the function menu's entries would still precede the
    // help menu's.
    items.clear();
    for (QAction* a : form.helpMenu()->actions()) items << a->text();
    EXPECT_EQ(items, QStringList({QStringLiteral("使　用　說　明"), QStringLiteral("版　本　說　明")}));
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
}

TEST(MainWindow, TextBlocks)
{
    // Both coordinates lie 330 below the screen size: 1024 - 330 = 694 and 768 - 330 = 438.
    EXPECT_EQ(versionAnchor(QSize(1024, 768)), QPoint(694, 438));
    const QStringList versions = versionLines(sampleContacts(), 115, 0, 115, 415);
    // Stops the test on a wrong count, because the fixed indexes below, up to 12, would otherwise
    // read past the end of the list.
    ASSERT_EQ(versions.size(), 13);
    EXPECT_EQ(versions[2], QStringLiteral("版　　本: 115.00"));
    // Two-digit month and day, as the date formatting gives them.
    EXPECT_EQ(versions[9], QStringLiteral("更新日期: 115年04月15日"));
    EXPECT_EQ(versions[12], QStringLiteral("TEL: 0800-000-321"));
    const QStringList notices = noticeLines(QStringLiteral("https://p.invalid"));
    ASSERT_EQ(notices.size(), 13);
    EXPECT_EQ(notices[2], QStringLiteral("   正確報稅網站為 https://p.invalid。"));
    EXPECT_EQ(notices[11], QStringLiteral("6.報稅後可至電子報稅系統（https://p.invalid）"));
}

// Some pixel of a line's place is (nearly, text is smoothed) in the colour.
bool hasColourNear(const QImage& image, const QRect& area, const QColor& colour)
{
    // The tolerance applies to each channel separately and is strict. Against pure blue (0, 0,
    // 255), a smoothed pixel (60, 60, 255) matches, but (128, 128, 255) does not.
    auto near = [](int a, int b) { return qAbs(a - b) < 70; };
    // The area is clipped to the image, so one partly outside is searched as far as it overlaps,
    // and one wholly outside gives false. QRect's bottom and right are the last row and column
    // inside it, hence the inclusive comparisons.
    for (int y = qMax(0, area.top()); y <= qMin(image.height() - 1, area.bottom()); ++y)
        for (int x = qMax(0, area.left()); x <= qMin(image.width() - 1, area.right()); ++x) {
            const QColor c(image.pixel(x, y));
            if (near(c.red(), colour.red()) && near(c.green(), colour.green()) && near(c.blue(), colour.blue())) return true;
        }
    return false;
}

TEST(MainWindow, BackgroundFollowsTheScreenAndRepaintsOnResize)
{
    test::FakeSeams fake;
    MainWindow form(fake.seams(), sampleContacts());
    // The screen size is injected, so the expected places do not depend on the monitor the test
    // runs on.
    form.setScreenSize([] { return QSize(1024, 768); });
    // The window starts out maximized; that state is cleared so that the explicit size below can
    // apply.
    form.setWindowState(Qt::WindowNoState);
    form.resize(1024, 768);
    form.show();
    QImage bg = form.renderBackground();
    EXPECT_EQ(form.titlePicture().size(), QSize(kTitlePictureWidth, kTitlePictureHeight));
    EXPECT_EQ(QColor(bg.pixel(5, 5)), QColor(Qt::white));
    // The picture is drawn unscaled with its corner at (20, 20). The next check confirms it at a
    // far point: 447 - 20 = 427 and 300 - 20 = 280.
    EXPECT_EQ(bg.pixel(20, 20), form.titlePicture().pixel(0, 0));
    EXPECT_EQ(bg.pixel(447, 300), form.titlePicture().pixel(427, 280));
    // Version line 4 (blue) and notice line 3 (red) at their places.
    EXPECT_TRUE(hasColourNear(bg, QRect(694, 438 + 4 * 17, 150, 13), QColor(Qt::blue)));
    EXPECT_TRUE(hasColourNear(bg, QRect(274, 438 + 3 * 17, 250, 13), QColor(Qt::red)));
    // The first notice line must not be red; otherwise a block painted entirely in red would pass
    // the check above.
    EXPECT_FALSE(hasColourNear(bg, QRect(274, 438, 250, 13), QColor(Qt::red)));

    // Both the reported screen and the window shrink before the second rendering, which has to
    // pick up the new places rather than reuse the old ones.
    form.setScreenSize([] { return QSize(800, 600); });
    form.resize(800, 600);
    bg = form.renderBackground();
    // The formula's y of 270 would put the notice block over the picture: it moves below.
    EXPECT_TRUE(hasColourNear(bg, QRect(470, 309 + 4 * 17, 150, 13), QColor(Qt::blue)));
    EXPECT_TRUE(hasColourNear(bg, QRect(50, 309 + 3 * 17, 250, 13), QColor(Qt::red)));
}

TEST(MainWindow, TheTextBlocksNeverCoverThePicture)
{
    const QRect picture(20, 20, kTitlePictureWidth, kTitlePictureHeight);
    // By the formula, versions start 330 left of and above the screen's far corner, and notices
    // 420 further left: for 1280 x 1024 that is x 950 and 530, y 694. The 800 x 600 row keeps the
    // formula's x values but moves down from 270 to 309. The 960 x 540 row stacks the blocks in
    // one column: notices end at 20 + 221 = 241 and versions start at 249.
    const struct {
        QSize screen, client;
        QPoint notices, versions;
    } cases[] = {
        {{1024, 768}, {1024, 700}, {274, 438}, {694, 438}}, // the formula's places, clear of the picture
        {{1280, 1024}, {1280, 950}, {530, 694}, {950, 694}},
        {{800, 600}, {800, 550}, {50, 309}, {470, 309}}, // below the picture
        {{960, 540}, {960, 500}, {456, 20}, {456, 249}}, // 1920 x 1080 at scale factor 2: beside it
        {{1920, 1080}, {1920, 1000}, {1170, 750}, {1590, 750}},
    };
    for (const auto& c : cases) {
        const TextBlockPlaces p = textBlockPlaces(c.screen, picture, c.client);
        EXPECT_EQ(p.notices, c.notices) << c.screen.width() << "x" << c.screen.height();
        EXPECT_EQ(p.versions, c.versions) << c.screen.width() << "x" << c.screen.height();
        for (const QPoint& at : {p.notices, p.versions}) {
            // A block is taken as 330 wide and 13 lines of 17 pixels high, 221 in all. The next
            // check keeps its end within the client area: in the 800 x 600 row, 309 + 221 = 530 of
            // 550.
            EXPECT_FALSE(QRect(at, QSize(330, 13 * 17)).intersects(picture));
            EXPECT_LE(at.y() + 13 * 17, c.client.height());
        }
    }
}

TEST(MainWindow, UsageHelpOpensTheHelpPage)
{
    test::FakeSeams fake;
    MainWindow form(fake.seams(), sampleContacts());
    form.usageHelpAction()->trigger();
    ASSERT_EQ(fake.shownOf("info").size(), 1);
    EXPECT_EQ(fake.shownOf("info")[0].text, kUsageHelpText);
    EXPECT_EQ(fake.opened, QList<QString>({QStringLiteral("https://portal.example.invalid/alltax.html?id=4")}));
}

TEST(MainWindow, AHelpPageNoBrowserOpensIsNamedInANotice)
{
    test::FakeSeams fake;
    // Makes the fake shell report failure, so a second notice is expected after the usual help
    // text.
    fake.shellSucceeds = false;
    MainWindow form(fake.seams(), sampleContacts());
    form.usageHelpAction()->trigger();
    const auto infos = fake.shownOf("info");
    ASSERT_EQ(infos.size(), 2);
    EXPECT_EQ(infos[1].text, noBrowserText(QStringLiteral("https://portal.example.invalid/alltax.html?id=4")));
    EXPECT_EQ(infos[1].caption, "系統提示訊息");
}

TEST(MainWindow, AHelpPageNoProgramIsRegisteredForIsNamedInANotice)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) GTEST_SKIP() << "xdg-open is not installed";
    QTemporaryDir dir;
    // PATH is saved before the opener environment is set up and put back afterwards, so that
    // xdg-open can still be found whatever that setup does to the variable.
    const QByteArray path = qgetenv("PATH");
    test::OpenerEnvironment env;
    qputenv("PATH", path);
    test::clearOpenerHandlers(dir.path());
    test::FakeSeams fake;
    QtShell shell;
    Seams seams = fake.seams();
    // Only the shell is real here; notices still go to the fake. The shell is declared before the
    // window, so it outlives the window that uses the pointer.
    seams.shell = &shell;
    MainWindow form(seams, sampleContacts());
    form.usageHelpAction()->trigger();
    const auto infos = fake.shownOf("info");
    ASSERT_EQ(infos.size(), 2);
    EXPECT_EQ(infos[1].text, noBrowserText(QStringLiteral("https://portal.example.invalid/alltax.html?id=4")));
}

TEST(MainWindow, MenuItemsReachTheirDialogs)
{
    test::FakeSeams fake;
    MainWindow form(fake.seams(), sampleContacts());
    int version = 0, print = 0;
    form.setVersionDialog([&] { ++version; });
    form.setPrintDialog([&] { ++print; });
    form.versionAction()->trigger();
    form.printAction()->trigger();
    EXPECT_EQ(version, 1);
    EXPECT_EQ(print, 1);
    // The window has to be visible first, or the check after the exit action would hold even if
    // that action did nothing.
    form.show();
    form.exitAction()->trigger();
    EXPECT_FALSE(form.isVisible());

    // A failure no command caught reaches the general error display.
    form.setPrintDialog([] { throw Error(QStringLiteral("列印失敗")); });
    // The exception must not escape the trigger call; it has to arrive as one recorded "app-error"
    // carrying the text of the thrown error.
    form.printAction()->trigger();
    ASSERT_EQ(fake.shownOf("app-error").size(), 1);
    EXPECT_EQ(fake.shownOf("app-error")[0].text, QStringLiteral("列印失敗"));
}

// The error list of a run goes to a real error dialog; its text is read while it is up.
class DialogErrorList final : public ErrorListView {
public:
    explicit DialogErrorList(const Seams& seams) : dialog(seams) {}
    void showErrorList(const QString& framedText, const QString& ban) override
    {
        // Queued before the dialog opens, because showing it blocks: the timer fires inside the
        // dialog's own event loop, copies the text and clicks the close button, which lets the
        // call below return. Queued afterwards, it would come too late to close the dialog.
        QTimer::singleShot(0, &dialog, [this] {
            shownText = dialog.listView()->toPlainText();
            dialog.closeButton()->click();
        });
        dialog.showErrorList(framedText, ban);
    }
    ErrorDialog dialog;
    // Stays empty as long as no error list has been shown, which the tests for clean files and
    // format errors rely on.
    QString shownText;
};

class MainWindowVerify : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The trailing slash matters: the Temp folder's path is formed by plain concatenation onto
        // this string.
        program = dir.filePath(QStringLiteral("KOVA/ORV/BIN/"));
        QDir().mkpath(program);
        setProgramFolder(program);
    }
    // The program folder is a process-wide setting, so it is reset before later tests could see a
    // path into this test's temporary tree.
    void TearDown() override { resetProgramFolder(); }

    // Copies a sample filing into the temporary tree and verifies it through the menu.
    void verify(const QString& sample, Prompts* prompts = nullptr)
    {
        const QString chosen = dir.filePath(QStringLiteral("76397250.C01"));
        // QFile::copy does not overwrite an existing file, and the sealed-file test calls this
        // helper twice with the same target name.
        QFile::remove(chosen);
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("QUILLON_SOURCE_DIR") + QStringLiteral("/samples/") + sample
                                    + QStringLiteral("/76397250.C01"),
                                chosen));
        // Queues the path that the fake open dialog will return as the user's choice.
        fake.openAnswers.push_back(chosen);
        Seams seams = fake.seams();
        seams.errorList = &errorList;
        // Without a prompts argument the fake's own prompts stay in place; the tests for sealed
        // files pass the real ones.
        if (prompts) seams.prompts = prompts;
        MainWindow form(seams, ContactTexts{}, &data);
        form.verifyAction()->trigger();
        caption = form.windowTitle();
    }

    // Looks at files directly inside Temp, not at subfolders. A folder that does not exist also
    // counts as empty.
    bool tempFolderEmpty() const { return QDir(program + QStringLiteral("Temp")).entryList(QDir::Files).isEmpty(); }

    QTemporaryDir dir;
    QString program;
    test::FakeSeams fake;
    // Built from the fake's seams, so it has to be declared after the fake: members are
    // initialized in declaration order.
    DialogErrorList errorList{fake.seams()};
    FilingModule data;
    QString caption;
};

TEST_F(MainWindowVerify, CleanFileGivesTheCleanResultBox)
{
    verify(QStringLiteral("clean"));
    ASSERT_EQ(fake.openRequests.size(), 1);
    EXPECT_EQ(fake.openRequests[0].filter, QStringLiteral("*.C01|*.C01|*.*|*.*"));
    ASSERT_EQ(fake.shownOf("info").size(), 1);
    EXPECT_TRUE(fake.shownOf("info")[0].text.startsWith(QStringLiteral("【 媒申檔案：76397250.C01")));
    EXPECT_TRUE(errorList.shownText.isEmpty());
    EXPECT_TRUE(tempFolderEmpty());
}

TEST_F(MainWindowVerify, RuleErrorsOpenTheErrorDialog)
{
    verify(QStringLiteral("rule-errors"));
    EXPECT_TRUE(errorList.shownText.contains(QStringLiteral("【﹝二﹞資料內容錯誤】")));
    EXPECT_TRUE(errorList.shownText.contains(QStringLiteral("合計錯誤項目： ")));
    EXPECT_EQ(errorList.dialog.ban(), QStringLiteral("76397250"));
    ASSERT_EQ(fake.shownOf("error").size(), 1);
    EXPECT_EQ(fake.shownOf("error")[0].text, QStringLiteral("【申 報 檔 案﹝資 料 內 容﹞審 核 有 誤】"));
    EXPECT_TRUE(tempFolderEmpty());
}

// Fatal errors use the same dialog as rule errors, but under heading ﹝一﹞ for format instead of ﹝二﹞
// for content, and with a different message box text.
TEST_F(MainWindowVerify, FatalErrorsOpenTheErrorDialogAsFormatErrors)
{
    verify(QStringLiteral("fatal"));
    EXPECT_TRUE(errorList.shownText.contains(QStringLiteral("【﹝一﹞資料格式錯誤】")));
    ASSERT_EQ(fake.shownOf("error").size(), 1);
    EXPECT_EQ(fake.shownOf("error")[0].text, QStringLiteral("申報檔案﹝資料格式﹞審核有誤，請檢查更正後重新審核。"));
}

TEST_F(MainWindowVerify, FormatErrorsGoToTheMessageBoard)
{
    verify(QStringLiteral("format-errors"));
    EXPECT_EQ(fake.shownOf("board").size(), 1);
    EXPECT_TRUE(errorList.shownText.isEmpty());
}

// The sealed samples through the real VAN prompt, the number typed into it.
TEST_F(MainWindowVerify, SealedFilesOpenWithTheVanTypedIntoThePrompt)
{
    for (const QString& sample : {QStringLiteral("sealed-aes"), QStringLiteral("sealed-legacy")}) {
        // Both samples share one fixture, so the first pass's messages are dropped; otherwise the
        // second pass would count two info boxes.
        fake.shown.clear();
        QtSeams qt;
        // Queued before verification starts, since the prompt blocks until it is answered. The
        // timer fires while the prompt waits, types the number and presses OK.
        QTimer::singleShot(0, [&qt] {
            QTest::keyClicks(qt.vanPrompt().vanEdit(), QStringLiteral("987654321"));
            qt.vanPrompt().okButton()->click();
        });
        verify(sample, &qt);
        ASSERT_EQ(fake.shownOf("info").size(), 1) << sample.toStdString();
        EXPECT_TRUE(fake.shownOf("info")[0].text.startsWith(QStringLiteral("【 媒申檔案：76397250.C01")));
        EXPECT_TRUE(tempFolderEmpty());
    }
}

TEST_F(MainWindowVerify, CancelledVanPromptEndsSilently)
{
    QtSeams qt;
    QTimer::singleShot(0, [&qt] { qt.vanPrompt().cancelButton()->click(); });
    verify(QStringLiteral("sealed-aes"), &qt);
    // Checks the whole record rather than one kind of message, so a box or board of any sort after
    // the cancel fails the test.
    EXPECT_TRUE(fake.shown.isEmpty());
    EXPECT_TRUE(tempFolderEmpty());
}

TEST_F(MainWindowVerify, CancelledOpenDialogShowsNothing)
{
    // The verify helper is bypassed because it queues a file. With no answer queued, the fake open
    // dialog acts as cancelled, yet the request itself is still recorded.
    Seams seams = fake.seams();
    MainWindow form(seams, ContactTexts{}, &data);
    form.verifyAction()->trigger();
    EXPECT_EQ(fake.openRequests.size(), 1);
    EXPECT_TRUE(fake.shown.isEmpty());
}

} // namespace
