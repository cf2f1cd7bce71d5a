/*
 * Checks the number codes that describe access to files and folders, and the messages built from
 * them. Real files and folders in a temporary directory are brought into each state, while
 * FakeSeams supplies the time and records what would be shown. Zero means full access and negative
 * codes name the obstacle.
 */
#include "environment/FileAccess.h"

#include "support/FakeSeams.h"
#include "support/ProgramTree.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillon {
namespace {

using test::FakeSeams;

// One path is taken through its states in order: missing gives -3, writable 0, read-only -1. The
// folder is a separate entry and gives -2.
TEST(FileAccess, Codes)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("f");
    EXPECT_EQ(testFileAccess(f), -3);
    ASSERT_TRUE(test::writeBytes(f, "x"));
    EXPECT_EQ(testFileAccess(f), 0);
    QFile::setPermissions(f, QFileDevice::ReadOwner);
    EXPECT_EQ(testFileAccess(f), -1);
    QDir().mkdir(dir.filePath("folder")); // exists, but cannot be opened as a file
    EXPECT_EQ(testFileAccess(dir.filePath("folder")), -2);
}

// The silent flag suppresses the message but not the code. The message texts start with a space
// because the file name is put in front of them.
TEST(FileAccess, CheckShowsTheFileNameAndMessageUnlessSilent)
{
    QTemporaryDir dir;
    FakeSeams fake;
    EXPECT_EQ(checkFileAccess("A.dat", dir.filePath("A.dat"), true, fake), -3);
    EXPECT_TRUE(fake.shown.isEmpty());
    EXPECT_EQ(checkFileAccess("A.dat", dir.filePath("A.dat"), false, fake), -3);
    ASSERT_EQ(fake.shown.size(), 1);
    EXPECT_EQ(fake.shown[0].text, "A.dat 檔案不存在,本系統將中止!");
    EXPECT_EQ(fileAccessMessage(-2), " 檔案存取失敗,本系統將中止!");
    EXPECT_EQ(fileAccessMessage(0), "");
}

// Folders are tested by making a probe in them, so the folder must be empty again afterwards. The
// path is accepted with and without a trailing slash.
TEST(FolderAccess, CodesAndProbeCleanUp)
{
    QTemporaryDir dir;
    FakeSeams fake;
    EXPECT_EQ(testFolderAccess(dir.filePath("missing/"), fake), -4);
    EXPECT_EQ(testFolderWritable(dir.filePath("missing/"), fake), -4);
    EXPECT_EQ(testFolderAccess(dir.path() + "/", fake), 0);
    EXPECT_EQ(testFolderWritable(dir.path(), fake), 0);
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

    // A file already holding the probe's name: neither a file nor a folder can be made.
    ASSERT_TRUE(test::writeBytes(dir.filePath("20250605093000"), "x"));
    // The probe is named after the clock, 2025-06-05 09:30:00 giving 20250605093000, which is why
    // the fixed time makes the clash possible. The two functions report the same obstacle with
    // different codes.
    EXPECT_EQ(testFolderAccess(dir.path(), fake), -3);
    EXPECT_EQ(testFolderWritable(dir.path(), fake), -99);
}

TEST(FolderAccess, LockedFolder)
{
    QTemporaryDir dir;
    FakeSeams fake;
    const QString locked = dir.filePath("locked");
    QDir().mkdir(locked);
    // The folder must exist before it is locked. The lock is declared after the temporary
    // directory and so is released before that directory is removed.
    test::Immutable lock(locked);
    if (!lock.ok()) GTEST_SKIP() << "file system cannot lock folders";
    EXPECT_EQ(testFolderAccess(locked, fake), -3);
    EXPECT_EQ(testFolderWritable(locked, fake), -99);
}

// Each message is the folder in the system's own notation, the text for the code, and a second
// line naming the file. Code 0 has no text of its own, so the line break follows the folder
// directly.
TEST(FolderAccess, MessagesForEveryCode)
{
    // The folder as the program holds it, and as the message shows it to the user.
#if defined(Q_OS_WIN)
    const QString folder = QStringLiteral("C:/KOVA/");
    const QString shown = QStringLiteral("C:\\KOVA\\");
#else
    const QString folder = QStringLiteral("/g/");
    const QString shown = QStringLiteral("/g/");
#endif
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {-4, " 資料夾不存在\r\nUpload.Ini存取失敗"},
        {-3, " 資料夾存取失敗\r\nUpload.Ini存取失敗"},
        {-2, " 資料夾以下僅可存取子資料夾\r\nUpload.Ini存取失敗"},
        {-1, " 資料夾內僅可以存取檔案,但無法存取子資料夾\r\nUpload.Ini存取失敗"},
        {0, "\r\nUpload.Ini存取失敗"},
    };
    for (const auto& c : cases) {
        // A new recorder for each pass, so the count of one message refers to this call alone.
        FakeSeams fake;
        showFolderAccessError(folder, "Upload.Ini", c.code, fake);
        ASSERT_EQ(fake.shown.size(), 1);
        EXPECT_EQ(fake.shown[0].text, shown + QString::fromUtf8(c.text)) << c.code;
        EXPECT_EQ(fake.shown[0].caption, "系統異常例外");
    }
}

} // namespace
} // namespace quillon
