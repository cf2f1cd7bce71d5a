/*
 * Checks the updater that restarts the program: given the path of a TAX.xml, it starts the program
 * named there and returns 0, or prints a message and returns 1. The fixture calls
 * runStandInUpdater inside the test process, with a FakeSeams that records starts. The last test
 * runs the built executable on a file written by handOffToUpdater and sees the result through a
 * marker file, which the started script writes.
 */
#include "startup/StandInUpdater.h"

#include "environment/FolderLayout.h"
#include "environment/SharedSettings.h"
#include "startup/StartupSettings.h"
#include "startup/UpdaterConfig.h"
#include "startup/UpdaterHandOff.h"

#include "support/FakeSeams.h"
#include "support/ProgramTree.h"
#include "support/TestFiles.h"

#include "platform/ExecutablePath.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <gtest/gtest.h>

namespace quillon {
namespace {

class StandInUpdaterTest : public ::testing::Test {
protected:
    // Messages are appended to errors, so a test that calls this more than once clears errors in
    // between.
    int run(const QStringList& args)
    {
        QTextStream err(&errors);
        return runStandInUpdater(args, fake, err);
    }
    QString config(const QString& exePath, const QString& exeName)
    {
        UpdaterConfig doc;
        doc.sysInfo().setExePath(exePath);
        doc.sysInfo().setExeName(exeName);
        const QString path = dir.filePath("TAX.xml");
        test::writeBytes(path, doc.toXml());
        return path;
    }
    QTemporaryDir dir;
    test::FakeSeams fake;
    QString errors;
};

TEST_F(StandInUpdaterTest, StartsTheNamedProgramWithTheReturnArgument)
{
    ASSERT_TRUE(test::writeBytes(dir.filePath("Quillon"), "x"));
    EXPECT_EQ(run({config(dir.path() + "/", "Quillon")}), 0);
    ASSERT_EQ(fake.started.size(), 1);
    // The folder with its trailing slash and the name must come out as one path, without a doubled
    // slash.
    EXPECT_EQ(fake.started[0].first, dir.filePath("Quillon"));
    EXPECT_EQ(fake.started[0].second, QStringList{"VurizizUvodove"});
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(StandInUpdaterTest, BadConfigurationsFailWithAMessage)
{
    ASSERT_TRUE(test::writeBytes(dir.filePath("Quillon"), "x"));
    ASSERT_TRUE(test::writeBytes(dir.filePath("broken.xml"), "<DURUziziva><SysInfo>"));
    const QStringList cases[] = {
        {},
        {dir.filePath("missing.xml")},
        {dir.filePath("broken.xml")},
        {config(dir.path() + "/", "")},
        {config(dir.path() + "/", "../Quillon")},
        {config(dir.path() + "/", "NotThere")},
    };
    for (const QStringList& args : cases) {
        errors.clear();
        EXPECT_EQ(run(args), 1) << args.value(0).toStdString();
        EXPECT_TRUE(errors.startsWith("Dederov: ")) << errors.toStdString();
    }
    EXPECT_TRUE(fake.started.isEmpty());

    // The program named below exists, so this failure comes from the start itself, which the fake
    // is told to refuse.
    fake.shellSucceeds = false;
    errors.clear();
    EXPECT_EQ(run({config(dir.path() + "/", "Quillon")}), 1);
    EXPECT_TRUE(errors.contains("could not be started"));
}

// The built updater, run on the TAX.xml the hand-off writes, starts the program again.
TEST(StandInUpdaterProgram, RunsOnAHandOffConfiguration)
{
    const QString updater = qEnvironmentVariable("QUILLON_BINARY_DIR") + "/src/app/dederov/Dederov";
    if (!QFileInfo(updater).isExecutable()) GTEST_SKIP() << "the updater is not built in this tree";
    test::ProgramTree tree;
    QDir().mkpath(tree.base + "Temp");
    const QString marker = tree.base + "started.txt";
    const QString program = tree.program + executableName("Quillon");
    // The script writes its arguments with a bar after each one: a single argument gives
    // "VurizizUvodove|", and a second would add another bar.
    ASSERT_TRUE(test::writeBytes(program, ("#!/bin/sh\nprintf '%s|' \"$@\" > '" + marker + "'\n").toUtf8()));
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    test::FakeSeams fake;
    // The fake seams launch nothing, so this just leaves the TAX.xml that the real updater is
    // given below.
    const QString xml = handOffToUpdater(fake.seams());

    QProcess p;
    p.start(updater, {xml});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The updater can exit before the program it started has run, so the marker is polled for up
    // to 10 seconds.
    QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(marker) && !deadline.hasExpired()) QThread::msleep(20);
    // The shell creates the marker by redirection before printf fills it; the pause lets the text
    // arrive.
    QThread::msleep(50);
    EXPECT_EQ(test::readBytes(marker), "VurizizUvodove|");

    p.start(updater, {tree.base + "nothing.xml"});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(p.readAllStandardError().startsWith("Dederov: "));
}

} // namespace
} // namespace quillon
