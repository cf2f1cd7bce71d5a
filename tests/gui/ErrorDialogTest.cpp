/*
 * Checks how the error list dialog places its buttons, saves and prints its lines, and how the
 * export progress reports and cancels. The layout is tested first as a plain function of client
 * and screen width, then through real resizes with a fixed screen width, so the machine's own
 * screen has no say. FakeSeams supplies the answer to the save dialog and records the request,
 * while a print handler set by the test receives the lines.
 */
#include "ui/ErrorDialog.h"
#include "environment/FolderLayout.h"
#include "platform/AnsiCodec.h"
#include "platform/Error.h"
#include "support/FakeSeams.h"
#include "support/TestFiles.h"
#include "ui/ExportProgress.h"
#include "ui/LineListView.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quillon;

namespace {

// Screen and client width, and whether the three buttons should share the width in thirds or keep
// their fixed places.
struct LayoutCase {
    int screen, client;
    bool thirds;
};

// The rows sit on both sides of each switch: 669 and 670 on an 800 pixel screen, 1000 and 1001 on
// a 1024 one. On a 1920 screen a client of 800 still keeps the fixed layout.
TEST(ErrorDialog, LayoutThresholds)
{
    const LayoutCase cases[] = {
        {800, 669, false}, {800, 670, true}, {1024, 1000, false}, {1024, 1001, true}, {1920, 800, false}, {800, 1200, true},
    };
    for (const auto& c : cases) {
        const auto p = ErrorDialog::layoutFor(c.client, c.screen);
        if (c.thirds) {
            const int w = int(std::nearbyint(c.client / 3.0));
            EXPECT_EQ(p.printLeft, 1);
            EXPECT_EQ(p.printWidth, w);
            EXPECT_EQ(p.saveLeft, w);
            EXPECT_EQ(p.closeLeft, 2 * w);
            EXPECT_EQ(p.closeWidth, w);
        } else {
            EXPECT_EQ(p.printWidth, 222) << c.screen << " " << c.client;
            EXPECT_EQ(p.saveLeft, 223);
            EXPECT_EQ(p.closeLeft, 439);
        }
    }
    // 670 / 3 = 223.33 and 1001 / 3 = 333.67 round to the nearest.
    EXPECT_EQ(ErrorDialog::layoutFor(670, 800).printWidth, 223);
    EXPECT_EQ(ErrorDialog::layoutFor(1001, 1024).printWidth, 334);
}

// On the pretended 800 pixel screen a width of 900 gives thirds of 300, so the close button starts
// at 600. Going back to 669 must restore the fixed places.
TEST(ErrorDialog, ResizeMovesTheButtons)
{
    test::FakeSeams fake;
    const Seams seams = fake.seams();
    ErrorDialog dialog(seams);
    dialog.setScreenWidth([] { return 800; });
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("【 錯   誤   清   單 】ErrorList "));
    EXPECT_EQ(dialog.minimumSize(), QSize(669, 459));
    dialog.show();
    dialog.resize(900, 600);
    EXPECT_EQ(dialog.closeButton()->x(), 600);
    EXPECT_EQ(dialog.closeButton()->width(), 300);
    // The list takes the height left over by a 31 pixel strip.
    EXPECT_EQ(dialog.listView()->height(), 600 - 31);
    dialog.resize(669, 500);
    EXPECT_EQ(dialog.closeButton()->x(), 439);
    EXPECT_EQ(dialog.printButton()->x(), 1);
    // No line wraps: a long one is one line that scrolls sideways.
    dialog.setErrorList(QString(400, QChar(0x932F)) + QStringLiteral("\r\n"), QStringLiteral("12345678"));
    EXPECT_EQ(dialog.listView()->lineCount(), 1);
    // 400 characters at over 12 pixels each pass 4800 pixels, a range that a wrapped line would
    // not need.
    EXPECT_GT(dialog.listView()->horizontalScrollBar()->maximum(), 400 * 12);
}

// The suggested name is built from the number given to setErrorList, but the bytes go to the path
// the user picks.
TEST(ErrorDialog, SavesLinesInCp950UnderTheChosenName)
{
    QTemporaryDir dir;
    setProgramFolder(dir.path());
    test::FakeSeams fake;
    const QString target = dir.filePath(QStringLiteral("out.TXT"));
    // The old file is longer than the new text, so a save that did not truncate would leave a tail
    // and fail the byte comparison.
    test::writeBytes(target, "old content that is longer than the new one");
    fake.saveAnswers.push_back(target);
    const Seams seams = fake.seams();
    ErrorDialog dialog(seams);
    dialog.setErrorList(QStringLiteral("\r\n　媒申檔案：12345678\r\n錯誤\r\n"), QStringLiteral("12345678"));
    dialog.saveList();
    ASSERT_EQ(fake.saveRequests.size(), 1);
    EXPECT_EQ(fake.saveRequests[0].filter, QStringLiteral("錯誤清單 *.TXT|*.TXT"));
    EXPECT_EQ(fake.saveRequests[0].fileName, folders().programFolder() + QStringLiteral("12345678_Error.TXT"));
    EXPECT_EQ(test::readBytes(target), toAnsi(QStringLiteral("\r\n　媒申檔案：12345678\r\n錯誤\r\n")));
    // The program folder is shared by the whole process and points into a temporary directory, so
    // it is put back for later tests.
    resetProgramFolder();
}

// No save answer is queued, which plays the cancelled file dialog. Printing hands over the split
// lines, and the final CR LF adds no empty third one.
TEST(ErrorDialog, CancelledSaveWritesNothingAndPrintGetsTheLines)
{
    test::FakeSeams fake;
    const Seams seams = fake.seams();
    ErrorDialog dialog(seams);
    QStringList printed;
    QString printedBan;
    dialog.setPrintHandler([&](const QStringList& lines, const QString& ban) {
        printed = lines;
        printedBan = ban;
    });
    dialog.setErrorList(QStringLiteral("a\r\nb\r\n"), QStringLiteral("87654321"));
    dialog.saveList();
    EXPECT_EQ(fake.saveRequests.size(), 1);
    dialog.printList();
    EXPECT_EQ(printed, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(printedBan, QStringLiteral("87654321"));

    // An Error thrown by the handler must not escape printList; its text is shown as an
    // "app-error" message.
    dialog.setPrintHandler([](const QStringList&, const QString&) { throw Error(QStringLiteral("產製PDF失敗:x")); });
    dialog.printList();
    ASSERT_EQ(fake.shownOf("app-error").size(), 1);
    EXPECT_EQ(fake.shownOf("app-error")[0].text, QStringLiteral("產製PDF失敗:x"));
}

// update() returns true while the export may go on and false once the user has cancelled, so the
// caller has to check it on each page. The inner block ends the object's life, which must take the
// wait cursor away again.
TEST(ExportProgress, ShowsPagesDoneOfPagesAndCancels)
{
    {
        ExportProgress progress(nullptr);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        EXPECT_TRUE(progress.update(0, 572));
        EXPECT_TRUE(progress.update(41, 572));
        EXPECT_EQ(progress.dialog()->maximum(), 572);
        EXPECT_EQ(progress.dialog()->value(), 41);
        EXPECT_TRUE(progress.dialog()->labelText().endsWith(QStringLiteral("41 / 572")));
        progress.dialog()->cancel();
        EXPECT_FALSE(progress.update(42, 572));
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
