#include "platform/AnsiCodec.h"
#include "startup/Folders.h"
#include "startup/StartupSequence.h"
#include "support/FakeSeams.h"
#include "support/TestFiles.h"
#include "ui/DesktopWindows.h"
#include "ui/OrvVerifyForm.h"
#include "ui/QtSeams.h"
#include "ui/VeriVersion.h"
#include "ui/VerifyPrinter.h"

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
        program = dir.filePath(QStringLiteral("KOVA/ORV/BIN/"));
        QDir().mkpath(program);
        test::WriteBytes(program + QStringLiteral("Dlist.dat"), QByteArray());
        SetProgramFolder(program);
    }
    void TearDown() override { ResetProgramFolder(); }

    QTemporaryDir dir;
    QString program;
    test::FakeSeams fake;
    QtSeams qt;
};

TEST_F(StartupWindowsTest, UpdaterArgumentOpensTheMainWindowAndItsDialogs)
{
    TDesktopWindows windows(*qApp, qt);
    bool shown = false;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(windows.MainWindow(), nullptr);
        shown = windows.MainWindow()->isVisible();
        windows.MainWindow()->close();
    });
    const StartupResult result = RunStartup({QStringLiteral("VurizizUvodove")}, fake.seams(), windows);
    EXPECT_EQ(result.path, StartupPath::Ran);
    EXPECT_TRUE(shown);
    EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral("Quillon"));
    ASSERT_NE(windows.VersionDialog(), nullptr);
    EXPECT_NE(windows.PrintDialog(), nullptr);
    const QString log = FromAnsi(test::ReadBytes(Folders().ActionLogPath()));
    EXPECT_TRUE(log.contains(QStringLiteral("執行版次: Quillon - 第 115.00 1150415"))) << log.toStdString();
}

TEST_F(StartupWindowsTest, OtherStartsMakeNoWindow)
{
    TDesktopWindows windows(*qApp, qt);
    const StartupResult result = RunStartup({QStringLiteral("vurizizuvodove")}, fake.seams(), windows);
    EXPECT_NE(result.path, StartupPath::Ran);
    EXPECT_EQ(windows.MainWindow(), nullptr);
}

} // namespace
