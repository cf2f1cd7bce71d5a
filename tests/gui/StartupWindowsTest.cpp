/*
 * Runs the startup sequence with real desktop windows but faked system seams, inside a temporary
 * program folder. The accepted argument must open the main window, create its dialogs and write
 * the version to the action log; a differently spelled one must leave the main window unmade.
 */
#include "environment/FolderLayout.h"
#include "platform/AnsiCodec.h"
#include "startup/StartupSequence.h"
#include "support/FakeSeams.h"
#include "support/TestFiles.h"
#include "ui/DesktopWindows.h"
#include "ui/MainWindow.h"
#include "ui/PrintDialog.h"
#include "ui/QtSeams.h"
#include "ui/VersionDialog.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace quillon;

namespace {

class StartupWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The closing slash is needed, because file names are appended to this path directly.
        program = dir.filePath(QStringLiteral("KOVA/ORV/BIN/"));
        QDir().mkpath(program);
        test::writeBytes(program + QStringLiteral("Dlist.dat"), QByteArray());
        setProgramFolder(program);
    }
    // The program folder outlives the fixture, so it is put back before the temporary directory
    // goes.
    void TearDown() override { resetProgramFolder(); }

    QTemporaryDir dir;
    QString program;
    test::FakeSeams fake;
    QtSeams qt;
};

TEST_F(StartupWindowsTest, UpdaterArgumentOpensTheMainWindowAndItsDialogs)
{
    DesktopWindows windows(*qApp, qt);
    bool shown = false;
    // Queued before runStartup because the callback has to fire during that call; it records the
    // visibility, then closes the window so that the call can return.
    QTimer::singleShot(0, [&] {
        ASSERT_NE(windows.mainWindow(), nullptr);
        shown = windows.mainWindow()->isVisible();
        windows.mainWindow()->close();
    });
    const StartupResult result = runStartup({QStringLiteral("VurizizUvodove")}, fake.seams(), windows);
    EXPECT_EQ(result.path, StartupPath::Ran);
    EXPECT_TRUE(shown);
    EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral("Quillon"));
    ASSERT_NE(windows.versionDialog(), nullptr);
    EXPECT_NE(windows.printDialog(), nullptr);
    const QString log = fromAnsi(test::readBytes(folders().actionLogPath()));
    EXPECT_TRUE(log.contains(QStringLiteral("執行版次: Quillon - 第 115.00 1150415"))) << log.toStdString();
}

TEST_F(StartupWindowsTest, OtherStartsMakeNoWindow)
{
    DesktopWindows windows(*qApp, qt);
    // Differs from the accepted argument only in its capitals, so the comparison must be
    // case-sensitive.
    const StartupResult result = runStartup({QStringLiteral("vurizizuvodove")}, fake.seams(), windows);
    EXPECT_NE(result.path, StartupPath::Ran);
    EXPECT_EQ(windows.mainWindow(), nullptr);
}

} // namespace
