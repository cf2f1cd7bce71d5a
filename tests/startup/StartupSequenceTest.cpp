/*
 * Runs runStartup on a temporary program tree, with FakeSeams recording messages and process
 * starts and FakeWindows recording the window calls. SetUp lays out a start that succeeds: a
 * library list with a matching checksum, the library itself and an updater in LIB. Several tests
 * then spoil one thing and check where the sequence stops. They read the outcome from the returned
 * StartupResult, the recorded calls and the lines of ActionPV.Log. With the return argument in
 * first place the start goes on to the windows; otherwise it hands off to the updater.
 */
#include "startup/StartupSequence.h"

#include "environment/ActionLog.h"
#include "environment/FolderLayout.h"
#include "environment/SharedSettings.h"
#include "startup/StartupSettings.h"
#include "startup/UpdaterHandOff.h"

#include "support/FakeSeams.h"
#include "support/FolderLink.h"
#include "support/ProgramTree.h"
#include "support/TestFiles.h"

#include "crypto/Crc32.h"
#include "platform/ExecutablePath.h"
#include "platform/Links.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillon {
namespace {

using test::FakeSeams;
using test::ProgramTree;

// The program's own library and a planted one, named as the system names libraries.
#if defined(Q_OS_WIN)
const QString kOwnLibrary = "quillon.dll";
const QString kPlantedLibrary = "planted.dll";
#else
const QString kOwnLibrary = "libquillon.so";
// The version suffix after .so makes the test cover library names that do not simply end in .so.
const QString kPlantedLibrary = "libplanted.so.1";
#endif

// Notes the order in which the start calls the windows, without creating any. A test that runs the
// start again clears calls first, since they add up.
class FakeWindows final : public StartupWindows {
public:
    void initApplication(const QString& title) override { calls << "init:" + title; }
    void createDataModules() override { calls << "modules"; }
    void createMainWindow() override { calls << "main"; }
    void createDialogs() override { calls << "dialogs"; }
    int runMessageLoop() override
    {
        calls << "loop";
        // Looked up here because the copy has to be gone by the time the loop begins, not merely
        // when runStartup returns.
        updaterCopyAtLoop = QFileInfo::exists(updaterCopyPath());
        // An exit code unlike 0 or 1, so a test can tell that the loop's own result is passed on.
        return 7;
    }
    QStringList calls;
    // Starts as true so that a test expecting false also proves that the loop was reached.
    bool updaterCopyAtLoop = true;
};

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One line of the list is a file name, a bar, the checksum of its content and CR LF. The
        // checksum is that of "good", the bytes written to the library on the next line, so both
        // must change together.
        ASSERT_TRUE(test::writeBytes(tree.program + "Dlist.dat", kOwnLibrary.toUtf8() + "|" + crc("good") + "\r\n"));
        ASSERT_TRUE(test::writeBytes(tree.program + kOwnLibrary, "good"));
        QDir().mkpath(tree.base + "LIB");
        ASSERT_TRUE(test::writeBytes(tree.base + "LIB/" + executableName("Dederov"), "updater"));
    }
    static QByteArray crc(const QByteArray& b) { return Crc32::getCRC32ByStr(QString::fromLatin1(b)).toLatin1(); }
    StartupResult run(const QStringList& args) { return runStartup(args, fake.seams(), windows); }
    QStringList log() { return test::lines(test::readBytes(tree.base + "ActionPV.Log")); }
    // Lines count from 0. Just the end of the line is compared, after a blank, so whatever stands
    // before the text does not matter; a line that does not exist gives false instead of an index
    // failure.
    bool logged(int line, const QString& text)
    {
        const QStringList l = log();
        return line < l.size() && l[line].endsWith(" " + text);
    }

    ProgramTree tree;
    FakeSeams fake;
    FakeWindows windows;
};

TEST_F(StartupTest, WithoutTheArgumentItHandsOffAndEnds)
{
    QDir().mkpath(tree.base + "Temp/old");
    ASSERT_TRUE(test::writeBytes(tree.base + "Temp/old/leftover", "x"));
    // No argument, the right word in the wrong case and the right word in second place must all
    // count as a start without the return argument.
    for (const QStringList& args : {QStringList{}, QStringList{"vurizizuvodove"}, QStringList{"other", "VurizizUvodove"}}) {
        fake.started.clear();
        windows.calls.clear();
        const StartupResult r = run(args);
        EXPECT_EQ(r.path, StartupPath::HandedOff);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(windows.calls, (QStringList{"init:Quillon", "modules"}));
        ASSERT_EQ(fake.started.size(), 1);
        EXPECT_EQ(fake.started[0].first, updaterCopyPath());
    }
    EXPECT_FALSE(QFileInfo::exists(tree.base + "Temp/old"));
    EXPECT_TRUE(QFileInfo::exists(tree.base + "Temp/TAX.xml"));
    EXPECT_TRUE(QFileInfo::exists(tree.program + "c01.dat"));
    EXPECT_TRUE(fake.shown.isEmpty());
    EXPECT_TRUE(logged(0, kLogStarted));
    EXPECT_TRUE(logged(1, kLogEnded));
    // Three starts, with a started and an ended line each, make 6 lines.
    EXPECT_EQ(log().size(), 6);
    EXPECT_EQ(shared().filingYear, "114");
    // The date is in the form rocDate gives, with the year counted from 1911: 2026 - 1911 = 115,
    // so 1150601 is 1 June 2026.
    EXPECT_EQ(shared().filingDeadline, "1150601");
}

TEST_F(StartupTest, WithTheArgumentItOpensTheWindowsAndDeletesTheUpdaterCopy)
{
    ASSERT_TRUE(test::writeBytes(updaterCopyPath(), "copy"));
    const StartupResult r = run({kUpdaterReturnArgument});
    EXPECT_EQ(r.path, StartupPath::Ran);
    EXPECT_EQ(r.exitCode, 7);
    EXPECT_EQ(windows.calls, (QStringList{"init:Quillon", "modules", "main", "dialogs", "loop"}));
    EXPECT_FALSE(windows.updaterCopyAtLoop);
    EXPECT_TRUE(fake.started.isEmpty());
    EXPECT_TRUE(logged(1, kLogEnded));

    // Again, now without any updater copy: no failure.
    windows.calls.clear();
    EXPECT_EQ(run({kUpdaterReturnArgument}).path, StartupPath::Ran);
    EXPECT_TRUE(fake.shown.isEmpty());
}

// A library that Dlist.dat does not list is deleted and the start goes on, unlike a listed library
// with the wrong content, which ends it.
TEST_F(StartupTest, APlantedLibraryIsRemovedBeforeAnythingElse)
{
    ASSERT_TRUE(test::writeBytes(tree.program + kPlantedLibrary, "evil"));
    EXPECT_EQ(run({kUpdaterReturnArgument}).path, StartupPath::Ran);
    EXPECT_FALSE(QFileInfo::exists(tree.program + kPlantedLibrary));
}

TEST_F(StartupTest, AnAlteredLibraryEndsTheStart)
{
    // Dlist.dat still holds the checksum of "good", so the listed library no longer matches.
    ASSERT_TRUE(test::writeBytes(tree.program + kOwnLibrary, "altered"));
    const StartupResult r = run({kUpdaterReturnArgument});
    EXPECT_EQ(r.path, StartupPath::Ended);
    EXPECT_NE(r.exitCode, 0);
    // The list is empty, without even "init:", so the library check comes before the first window
    // call.
    EXPECT_TRUE(windows.calls.isEmpty());
    ASSERT_EQ(fake.shownOf("error").size(), 1);
    EXPECT_TRUE(fake.shown[0].text.startsWith("發生錯誤，檔案來源有問題:\r\n"));
    // The ended line is written on this failing path too, right after the started line.
    EXPECT_TRUE(logged(1, kLogEnded));
}

TEST_F(StartupTest, AMissingListEndsTheStartWithTheReadError)
{
    QFile::remove(tree.program + "Dlist.dat");
    // Started without the argument, so a start that got past the check would show up below as a
    // started updater.
    EXPECT_EQ(run({}).path, StartupPath::Ended);
    ASSERT_EQ(fake.shownOf("app-error").size(), 1);
    EXPECT_TRUE(fake.shown[0].text.contains("Dlist.dat"));
    EXPECT_TRUE(fake.started.isEmpty());
}

// The log is tested for write access before the library check. The planted library serves as the
// probe: it would be gone if the sequence had gone on.
TEST_F(StartupTest, AReadOnlyActionLogEndsBeforeTheMainSequence)
{
    ASSERT_TRUE(test::writeBytes(tree.base + "ActionPV.Log", "old\r\n"));
    QFile::setPermissions(tree.base + "ActionPV.Log", QFileDevice::ReadOwner);
    ASSERT_TRUE(test::writeBytes(tree.program + kPlantedLibrary, "x"));
    EXPECT_EQ(run({kUpdaterReturnArgument}).path, StartupPath::Ended);
    ASSERT_EQ(fake.shown.size(), 1);
    EXPECT_EQ(fake.shown[0].text, "ActionPV.Log 檔案唯讀,無完整存取權限,本系統將中止!");
    EXPECT_TRUE(QFileInfo::exists(tree.program + kPlantedLibrary)); // the check never ran
    // The refused start adds neither a started nor an ended line.
    EXPECT_EQ(test::readBytes(tree.base + "ActionPV.Log"), "old\r\n");
}

TEST_F(StartupTest, ADamagedMessageTableEndsTheStart)
{
    // An existing c01.dat is read rather than created anew, and these 32 characters are not a
    // table that can be decrypted.
    ASSERT_TRUE(test::writeBytes(tree.program + "c01.dat", "0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(run({kUpdaterReturnArgument}).path, StartupPath::Ended);
    ASSERT_EQ(fake.shownOf("app-error").size(), 1);
    EXPECT_FALSE(windows.calls.contains("main"));
    EXPECT_FALSE(QFileInfo::exists(tree.base + "Temp/Tmp.dat"));
    EXPECT_TRUE(logged(1, kLogEnded));
}

TEST_F(StartupTest, ARootFolderWithoutSubFoldersEndsTheStart)
{
    // A local object, so it is destroyed before the fixture's tree is.
    test::Immutable lock(tree.root);
    if (!lock.ok()) GTEST_SKIP() << "file system cannot lock folders";
    EXPECT_EQ(run({}).path, StartupPath::Ended);
    ASSERT_EQ(fake.shownOf("error").size(), 1);
    EXPECT_TRUE(fake.shown[0].text.endsWith("\r\nUpload.Ini存取失敗"));
    EXPECT_TRUE(fake.started.isEmpty());
}

TEST_F(StartupTest, AMissingUpdaterEndsWithoutAWindowOrMessage)
{
    QFile::remove(tree.base + "LIB/" + executableName("Dederov"));
    const StartupResult r = run({});
    // The path is still HandedOff although nothing was started, so a caller cannot take that value
    // as proof of a running updater.
    EXPECT_EQ(r.path, StartupPath::HandedOff);
    EXPECT_TRUE(fake.started.isEmpty());
    EXPECT_TRUE(fake.shown.isEmpty());
    EXPECT_FALSE(windows.calls.contains("main"));
}

} // namespace
} // namespace quillon

namespace quillon {
namespace {

TEST_F(StartupTest, AWorkingFolderThatIsALinkEndsTheStartAtOnceAndNothingGoesThroughIt)
{
    QTemporaryDir elsewhere;
    // The name has to be free before the link can take it; rmdir removes a folder only when it is
    // empty.
    QDir().rmdir(tree.base + "Temp");
    if (!test::makeFolderLink(elsewhere.path(), tree.base + "Temp")) GTEST_SKIP() << "this system makes no folder links here";
    const auto modeBefore = QFileInfo(elsewhere.path()).permissions();
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(run({}).path, StartupPath::Ended);
    // The time limit tells an immediate refusal from one that comes after repeated attempts.
    EXPECT_LT(timer.elapsed(), 2000) << "the link was retried before it was refused";
    ASSERT_EQ(fake.shownOf("app-error").size(), 1);
    EXPECT_TRUE(fake.shown[0].text.endsWith(QDir::toNativeSeparators(tree.base + "Temp"))) << fake.shown[0].text.toStdString();
    // The link itself has to survive: the start may neither delete it nor put a real folder in its
    // place.
    EXPECT_TRUE(isLink(tree.base + "Temp"));
    // Hidden entries are listed as well, so a hidden file written through the link would also be
    // found.
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(QFileInfo(elsewhere.path()).permissions(), modeBefore);
    EXPECT_TRUE(fake.started.isEmpty());
}

} // namespace
} // namespace quillon
