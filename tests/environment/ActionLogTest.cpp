/*
 * Writes and trims the action log in a temporary program tree and compares the file's exact bytes.
 * FakeSeams supplies the fixed time that appears in the lines and records the messages shown, so
 * each failure can be checked both for its ProgramEnd exception and for what the user would have
 * seen.
 */
#include "environment/ActionLog.h"
#include "environment/FileAccess.h"
#include "environment/FolderLayout.h"
#include "environment/ProgramEnd.h"

#include "support/FakeSeams.h"
#include "support/ProgramTree.h"
#include "support/TestFiles.h"

#include "platform/AnsiCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace quillon {
namespace {

using test::FakeSeams;
using test::ProgramTree;

// The log names the running program, which here is the test executable, so the expected lines are
// built from its name and not from a fixed one.
QString exeName()
{
    return QFileInfo(runningExecutablePath()).fileName();
}

// Counts from 1, so line n stands at index n - 1 once the text is split. Each line ends in CR LF,
// the last one too.
QByteArray numberedLines(int count)
{
    QByteArray bytes;
    for (int i = 1; i <= count; ++i) bytes += "line " + QByteArray::number(i) + "\r\n";
    return bytes;
}

TEST(ActionLog, LineFormat)
{
    const QDateTime t(QDate(2026, 4, 5), QTime(7, 8, 9));
    EXPECT_EQ(actionLogLine(t, "Quillon", "系統啟動."), "2026/04/05-07:08:09 Quillon 系統啟動.");
    // CR, LF and tab each turn into one space, so CR LF leaves two. This keeps one action on one
    // line, which trimming by lines depends on.
    EXPECT_EQ(actionLogLine(t, "Q", QStringLiteral("a\r\nb\tc")), "2026/04/05-07:08:09 Q a  b c");
}

TEST(ActionLog, WritesAnsiLinesEndingCrLf)
{
    ProgramTree tree;
    FakeSeams fake;
    writeActionLog(fake.seams(), kLogStarted);
    writeActionLog(fake.seams(), QStringLiteral("two\nlines"));
    const QByteArray bytes = test::readBytes(tree.base + "ActionPV.Log");
    const QString expected =
        "2025/06/05-09:30:00 " + exeName() + " 系統啟動.\r\n" + "2025/06/05-09:30:00 " + exeName() + " two lines\r\n";
    // The second write must append. The comparison is made in the ANSI code page, since the file
    // is not UTF-8.
    EXPECT_EQ(bytes, toAnsi(expected));
    EXPECT_TRUE(fake.shown.isEmpty());
}

// Of 1500 lines the oldest 1000 stay and 1001 to 1500 are dropped. The line written afterwards
// lands at index 1000.
TEST(ActionLog, TrimKeepsTheFirstThousandLines)
{
    ProgramTree tree;
    FakeSeams fake;
    const QString log = tree.base + "ActionPV.Log";
    ASSERT_TRUE(test::writeBytes(log, numberedLines(1500)));
    trimActionLog(fake.seams());
    writeActionLog(fake.seams(), kLogStarted);
    const QStringList lines = test::lines(test::readBytes(log));
    ASSERT_EQ(lines.size(), 1001);
    EXPECT_EQ(lines[999], "line 1000");
    EXPECT_TRUE(lines[1000].endsWith(exeName() + " " + kLogStarted));
}

TEST(ActionLog, TrimLeavesAShortLogAndAMissingOneAlone)
{
    ProgramTree tree;
    FakeSeams fake;
    trimActionLog(fake.seams());
    EXPECT_FALSE(QFileInfo::exists(tree.base + "ActionPV.Log"));
    const QByteArray bytes = numberedLines(1000) + "no line end";
    ASSERT_TRUE(test::writeBytes(tree.base + "ActionPV.Log", bytes));
    trimActionLog(fake.seams());
    EXPECT_EQ(test::readBytes(tree.base + "ActionPV.Log"), numberedLines(1000));
}

// Trimming shows the message before it ends the program, whereas writing ends it without one. The
// log's content must survive both.
TEST(ActionLog, ReadOnlyLogEndsTheProgramWithItsMessage)
{
    ProgramTree tree;
    FakeSeams fake;
    const QString log = tree.base + "ActionPV.Log";
    ASSERT_TRUE(test::writeBytes(log, "x\r\n"));
    QFile::setPermissions(log, QFileDevice::ReadOwner);
    EXPECT_THROW(trimActionLog(fake.seams()), ProgramEnd);
    ASSERT_EQ(fake.shownOf("error").size(), 1);
    EXPECT_EQ(fake.shownOf("error")[0].text, "ActionPV.Log 檔案唯讀,無完整存取權限,本系統將中止!");
    EXPECT_EQ(fake.shownOf("error")[0].caption, "系統異常例外");

    // Cleared so that the next check sees only what the write itself shows.
    fake.shown.clear();
    EXPECT_THROW(writeActionLog(fake.seams(), "x"), ProgramEnd); // silently
    EXPECT_TRUE(fake.shown.isEmpty());
    EXPECT_EQ(test::readBytes(log), "x\r\n");
}

TEST(ActionLog, LockedLogEndsTheProgram)
{
    ProgramTree tree;
    FakeSeams fake;
    const QString log = tree.base + "ActionPV.Log";
    ASSERT_TRUE(test::writeBytes(log, "x\r\n"));
    // Declared after the tree, so the lock is released before the tree is torn down.
    test::Immutable lock(log);
    if (!lock.ok()) GTEST_SKIP() << "file system cannot lock files";
    EXPECT_THROW(trimActionLog(fake.seams()), ProgramEnd);
    ASSERT_EQ(fake.shownOf("error").size(), 1);
    EXPECT_EQ(fake.shownOf("error")[0].text, "ActionPV.Log 檔案唯讀,無完整存取權限,本系統將中止!");
}

TEST(ActionLog, MissingBaseFolderShowsTheFolderMessage)
{
    ProgramTree tree;
    FakeSeams fake;
    // The log belongs in the parent of the program folder, here NOPE, which is never created; the
    // message names that parent.
    setProgramFolder(tree.root + "NOPE/BIN");
    EXPECT_THROW(writeActionLog(fake.seams(), "x"), ProgramEnd);
    ASSERT_EQ(fake.shownOf("error").size(), 1);
    // The folder in the system's own form: C:\...\KOVA\NOPE\ on Windows.
    EXPECT_EQ(fake.shownOf("error")[0].text, QDir::toNativeSeparators(tree.root + "NOPE/") + " 資料夾不存在\r\nActionPV.Log存取失敗");
}

} // namespace
} // namespace quillon
