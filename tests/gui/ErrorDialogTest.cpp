#include "platform/AnsiCodec.h"
#include "platform/Error.h"
#include "startup/Folders.h"
#include "support/FakeSeams.h"
#include "support/TestFiles.h"
#include "ui/ErrorDialog.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace quillon;

namespace {

struct LayoutCase {
    int screen, client;
    bool thirds;
};

TEST(ErrorDialog, LayoutThresholds)
{
    const LayoutCase cases[] = {
        {800, 669, false}, {800, 670, true}, {1024, 1000, false}, {1024, 1001, true},
        {1920, 800, false}, {800, 1200, true},
    };
    for (const auto& c : cases) {
        const auto p = TfrmErrorDialog::LayoutFor(c.client, c.screen);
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
    EXPECT_EQ(TfrmErrorDialog::LayoutFor(670, 800).printWidth, 223);
    EXPECT_EQ(TfrmErrorDialog::LayoutFor(1001, 1024).printWidth, 334);
}

TEST(ErrorDialog, ResizeMovesTheButtons)
{
    test::FakeSeams fake;
    const Seams seams = fake.seams();
    TfrmErrorDialog dialog(seams);
    dialog.SetScreenWidth([] { return 800; });
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("【 錯   誤   清   單 】ErrorList "));
    EXPECT_EQ(dialog.minimumSize(), QSize(669, 459));
    dialog.show();
    dialog.resize(900, 600);
    EXPECT_EQ(dialog.BitBtn2->x(), 600);
    EXPECT_EQ(dialog.BitBtn2->width(), 300);
    EXPECT_EQ(dialog.Memo1->height(), 600 - 31);
    dialog.resize(669, 500);
    EXPECT_EQ(dialog.BitBtn2->x(), 439);
    EXPECT_EQ(dialog.BitBtn1->x(), 1);
    EXPECT_EQ(dialog.Memo1->lineWrapMode(), QTextEdit::NoWrap);
    EXPECT_TRUE(dialog.Memo1->isReadOnly());
}

TEST(ErrorDialog, SavesLinesInCp950UnderTheChosenName)
{
    QTemporaryDir dir;
    SetProgramFolder(dir.path());
    test::FakeSeams fake;
    const QString target = dir.filePath(QStringLiteral("out.TXT"));
    test::WriteBytes(target, "old content that is longer than the new one");
    fake.saveAnswers.push_back(target);
    const Seams seams = fake.seams();
    TfrmErrorDialog dialog(seams);
    dialog.SetErrorList(QStringLiteral("\r\n　媒申檔案：12345678\r\n錯誤\r\n"), QStringLiteral("12345678"));
    dialog.BitBtn3Click();
    ASSERT_EQ(fake.saveRequests.size(), 1);
    EXPECT_EQ(fake.saveRequests[0].filter, QStringLiteral("錯誤清單 *.TXT|*.TXT"));
    EXPECT_EQ(fake.saveRequests[0].fileName, Folders().ProgramFolder() + QStringLiteral("12345678_Error.TXT"));
    EXPECT_EQ(test::ReadBytes(target), ToAnsi(QStringLiteral("\r\n　媒申檔案：12345678\r\n錯誤\r\n")));
    ResetProgramFolder();
}

TEST(ErrorDialog, CancelledSaveWritesNothingAndPrintGetsTheLines)
{
    test::FakeSeams fake;
    const Seams seams = fake.seams();
    TfrmErrorDialog dialog(seams);
    QStringList printed;
    QString printedBan;
    dialog.SetPrintHandler([&](const QStringList& lines, const QString& ban) {
        printed = lines;
        printedBan = ban;
    });
    dialog.SetErrorList(QStringLiteral("a\r\nb\r\n"), QStringLiteral("87654321"));
    dialog.BitBtn3Click();
    EXPECT_EQ(fake.saveRequests.size(), 1);
    dialog.BitBtn1Click();
    EXPECT_EQ(printed, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(printedBan, QStringLiteral("87654321"));

    dialog.SetPrintHandler([](const QStringList&, const QString&) { throw Error(QStringLiteral("產製PDF失敗:x")); });
    dialog.BitBtn1Click();
    ASSERT_EQ(fake.shownOf("app-error").size(), 1);
    EXPECT_EQ(fake.shownOf("app-error")[0].text, QStringLiteral("產製PDF失敗:x"));
}

} // namespace
