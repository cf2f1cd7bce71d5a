/*
 * Exercises the folder layout, the process-wide settings and the file helpers against real files
 * in temporary folders. A layout is computed from the program folder by walking up its path;
 * temporary names and the default upload path build on the current layout, which ProgramTree
 * points at a temporary tree. The program folder override and the shared settings outlive a test,
 * so the tests that set them directly also reset them. Tests that need an undeletable file are
 * skipped where the file system cannot lock one.
 */
#include "startup/FileHelpers.h"
#include "startup/Folders.h"
#include "startup/SharedSettings.h"

#include "StartupTestSupport.h"
#include "support/FakeSeams.h"
#include "support/TestFiles.h"

#include "platform/Error.h"
#include "platform/SystemSeams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace quillon {
namespace {

using test::ProgramTree;

// The base folder is one level above the program folder, the root two and the document folder
// four, so /opt/a/b/KOVA/ORV/BIN gives /opt/a/. WorkingFolder and RunTempFolder both end in Temp,
// but the first lies under the base folder and the second under the program folder.
TEST(FolderLayout, DerivesEveryFolderFromTheProgramFolder)
{
    const FolderLayout l = FolderLayout::ForProgramFolder(QStringLiteral("/opt/a/b/KOVA/ORV/BIN"));
    EXPECT_EQ(l.ProgramFolder(), "/opt/a/b/KOVA/ORV/BIN/");
    EXPECT_EQ(l.BaseFolder(), "/opt/a/b/KOVA/ORV/");
    EXPECT_EQ(l.RootFolder(), "/opt/a/b/KOVA/");
    EXPECT_EQ(l.DocumentFolder(), "/opt/a/");
    EXPECT_EQ(l.WorkingFolder(), "/opt/a/b/KOVA/ORV/Temp/");
    EXPECT_EQ(l.RunTempFolder(), "/opt/a/b/KOVA/ORV/BIN/Temp/");
    EXPECT_EQ(l.LogFolder(), "/opt/a/b/KOVA/ORV/Log/");
    EXPECT_EQ(l.DefaultUploadFolder(), "/opt/a/b/KOVA/ORV/UpLoad/");
    EXPECT_EQ(l.DBFolder(), "/opt/a/b/KOVA/ORV/DB/");
    EXPECT_EQ(l.BaseLibFolder(), "/opt/a/b/KOVA/ORV/LIB/");
    EXPECT_EQ(l.RootLibFolder(), "/opt/a/b/KOVA/LIB/");
    EXPECT_EQ(l.ActionLogPath(), "/opt/a/b/KOVA/ORV/ActionPV.Log");
    EXPECT_EQ(FolderLayout::ForExecutable(QStringLiteral("/opt/a/b/KOVA/ORV/BIN/Quillon")), l);
}

// Two levels above /x/BIN/ is the root, and further steps up stay there. The separator at the end
// of the input must not count as a level.
TEST(FolderLayout, StopsAtTheRoot)
{
    const FolderLayout l = FolderLayout::ForProgramFolder(QStringLiteral("/x/BIN/"));
    EXPECT_EQ(l.BaseFolder(), "/x/");
    EXPECT_EQ(l.RootFolder(), "/");
    EXPECT_EQ(l.DocumentFolder(), "/");
}

TEST(FolderLayout, DefaultsToTheRunningExecutableAndCanBeOverridden)
{
    EXPECT_EQ(Folders(), FolderLayout::ForExecutable(RunningExecutablePath()));
    // The override holds for the whole process; without the reset below, later tests could resolve
    // their paths under /srv.
    SetProgramFolder(QStringLiteral("/srv/KOVA/ORV/BIN"));
    EXPECT_EQ(Folders().ProgramFolder(), "/srv/KOVA/ORV/BIN/");
    ResetProgramFolder();
    EXPECT_EQ(Folders(), FolderLayout::ForExecutable(RunningExecutablePath()));
}

TEST(PathJoin, AddsTheSeparatorOnlyWhenMissing)
{
    EXPECT_EQ(JoinPath("/a/b", "c"), "/a/b/c");
    EXPECT_EQ(JoinPath("/a/b/", "c"), "/a/b/c");
    // An empty path stays empty, since a separator alone would name the root. A trailing backslash
    // counts as a separator too.
    EXPECT_EQ(WithTrailingSeparator(""), "");
    EXPECT_EQ(WithTrailingSeparator("C:\\x\\"), "C:\\x\\");
}

TEST(SharedSettings, StartWithTheBuiltInValues)
{
    // Another test may have changed the shared values, so a reset has to come before the built-in
    // ones are checked.
    ResetShared();
    const SharedSettings s = Shared();
    EXPECT_EQ(s.filingYear, "114");
    EXPECT_EQ(s.filingDeadline, "1150601");
    EXPECT_EQ(s.productCode, "c01");
    EXPECT_EQ(s.systemName, "Quillon");
    UpdateShared([](SharedSettings& v) { v.version = "115.00"; });
    EXPECT_EQ(Shared().version, "115.00");
    ResetShared();
    EXPECT_TRUE(Shared().version.isEmpty());
}

TEST(NewTempFileName, CreatesTheFolderPrivatelyAndGivesDigitsOnly)
{
    ProgramTree tree;
    const QString name = NewTempFileName(QStringLiteral("ORVC"));
    const QString prefix = tree.program + "Temp/ORVC";
    ASSERT_TRUE(name.startsWith(prefix)) << name.toStdString();
    EXPECT_TRUE(QRegularExpression("^[0-9]+$").match(name.mid(prefix.size())).hasMatch());
    EXPECT_TRUE(QFileInfo(tree.program + "Temp").isDir());
    // The call makes the folder but just returns a name; creating the file is left to the caller.
    EXPECT_FALSE(QFileInfo::exists(name));
    EXPECT_EQ(test::PosixMode(tree.program + "Temp"), 0700);
}

// The generated names are not created on disk, so a check for existing files could not keep them
// apart: the 8 * 500 = 4000 names must differ by their numbers alone.
TEST(NewTempFileName, NeverRepeatsAcrossThreadsAndSkipsExistingFiles)
{
    ProgramTree tree;
    constexpr int kThreads = 8, kEach = 500;
    // There is one list per thread, sized before the threads start, so the appends need no lock.
    std::vector<QStringList> names(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) names[t].append(NewTempFileName(QStringLiteral("ORVC")));
        });
    for (auto& th : threads) th.join();
    QSet<QString> all;
    for (const auto& list : names)
        for (const auto& n : list) all.insert(n);
    EXPECT_EQ(all.size(), kThreads * kEach);

    // A planted file with the next number is stepped over.
    const QString next = NewTempFileName(QStringLiteral("X"));
    // The temporary path may itself contain an X, so the number is read after the last one. If it
    // is 41, the files 42 and 43 are planted, and a plain increment would return a name already
    // taken.
    const qint64 n = next.mid(next.lastIndexOf('X') + 1).toLongLong();
    ASSERT_TRUE(test::WriteBytes(tree.program + "Temp/X" + QString::number(n + 1), "x"));
    ASSERT_TRUE(test::WriteBytes(tree.program + "Temp/X" + QString::number(n + 2), "x"));
    const QString after = NewTempFileName(QStringLiteral("X"));
    EXPECT_FALSE(QFileInfo::exists(after));
}

// True means that the file was there and is now gone; a missing file and a folder both give false.
TEST(FileHelpers, DeleteFileForceRemovesReadOnlyFilesAndReportsAbsence)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("ro.txt");
    ASSERT_TRUE(test::WriteBytes(f, "x"));
    QFile::setPermissions(f, QFileDevice::ReadOwner);
    EXPECT_TRUE(IsReadOnly(f));
    EXPECT_TRUE(DeleteFileForce(f));
    EXPECT_FALSE(QFileInfo::exists(f));
    EXPECT_FALSE(DeleteFileForce(f));
    EXPECT_FALSE(DeleteFileForce(dir.path())); // a folder is not a file
}

TEST(FileHelpers, DeleteFileForceFailsOnAnUndeletableFile)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("locked.txt");
    ASSERT_TRUE(test::WriteBytes(f, "x"));
    test::Immutable lock(f);
    if (!lock.ok()) GTEST_SKIP() << "file system cannot lock files";
    EXPECT_FALSE(DeleteFileForce(f));
    EXPECT_TRUE(QFileInfo::exists(f));
}

// The mode goes from 0440 to 0640: the owner gets write access back while the group bits stay as
// they were. A missing file counts as not read-only.
TEST(FileHelpers, ClearReadOnlyRemovesOnlyThatState)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("a.txt");
    ASSERT_TRUE(test::WriteBytes(f, "x"));
    QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    ClearReadOnly(f);
    EXPECT_EQ(test::PosixMode(f), 0640);
    ClearReadOnly(dir.filePath("missing")); // nothing happens
    EXPECT_FALSE(IsReadOnly(dir.filePath("missing")));
}

TEST(FileHelpers, ForceFolderCreatesEveryLevel)
{
    QTemporaryDir dir;
    ForceFolder(dir.filePath("a/b/c/"));
    EXPECT_TRUE(QFileInfo(dir.filePath("a/b/c")).isDir());
    ForceFolder(dir.filePath("a/b/c/")); // already there
    ForceFolder(QString());
}

TEST(FileHelpers, DeleteFolderTreeRemovesReadOnlyFilesInSubFolders)
{
    QTemporaryDir dir;
    const QString top = dir.filePath("top");
    QDir().mkpath(top + "/sub/deeper");
    ASSERT_TRUE(test::WriteBytes(top + "/sub/ro.txt", "x"));
    ASSERT_TRUE(test::WriteBytes(top + "/sub/deeper/.hidden", "x"));
    ASSERT_TRUE(test::WriteBytes(top + "/plain", "x"));
    QFile::setPermissions(top + "/sub/ro.txt", QFileDevice::ReadOwner);
    // On POSIX systems entries cannot be removed from a folder without write permission, so the
    // deletion has to restore that first. The dot file also checks that hidden entries are found.
    QFile::setPermissions(top + "/sub/deeper", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    DeleteFolderTree(top);
    EXPECT_FALSE(QFileInfo::exists(top));
    DeleteFolderTree(top); // a missing folder is no error
}

TEST(FileHelpers, DeleteFolderTreeLeavesAnUndeletableFileAfterItsRetries)
{
    QTemporaryDir dir;
    const QString top = dir.filePath("top");
    QDir().mkpath(top);
    ASSERT_TRUE(test::WriteBytes(top + "/locked", "x"));
    ASSERT_TRUE(test::WriteBytes(top + "/free", "x"));
    test::Immutable lock(top + "/locked");
    if (!lock.ok()) GTEST_SKIP() << "file system cannot lock files";
    // One file that cannot be removed must not stop the rest: free goes although locked stays, and
    // with it the folder.
    DeleteFolderTree(top, DeleteRetry{2, std::chrono::milliseconds(1)});
    EXPECT_TRUE(QFileInfo::exists(top + "/locked"));
    EXPECT_FALSE(QFileInfo::exists(top + "/free"));
}

// Following the link would delete keep, which lies outside the tree. The link itself must still
// go, or top could not be removed.
TEST(FileHelpers, DeleteFolderTreeDoesNotFollowSymbolicLinks)
{
    QTemporaryDir dir;
    const QString outside = dir.filePath("outside");
    QDir().mkpath(outside);
    ASSERT_TRUE(test::WriteBytes(outside + "/keep", "x"));
    QDir().mkpath(dir.filePath("top"));
    ASSERT_TRUE(QFile::link(outside, dir.filePath("top/link")));
    DeleteFolderTree(dir.filePath("top"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("top")));
    EXPECT_TRUE(QFileInfo::exists(outside + "/keep"));
}

TEST(FileHelpers, PrivateCopiesAreReadableByTheOwnerOnly)
{
    QTemporaryDir dir;
    const QString src = dir.filePath("src"), dst = dir.filePath("dst");
    ASSERT_TRUE(test::WriteBytes(src, QByteArray(200000, 'a')));
    ASSERT_TRUE(test::WriteBytes(dst, "old"));
    // The target starts as 0404, not writable by its owner but readable by others. The copy must
    // get past the first and not inherit the second.
    QFile::setPermissions(dst, QFileDevice::ReadOwner | QFileDevice::ReadOther);
    ASSERT_TRUE(CopyToPrivateFile(src, dst));
    EXPECT_EQ(test::ReadBytes(dst), QByteArray(200000, 'a'));
    EXPECT_EQ(test::PosixMode(dst), 0600);
    EXPECT_FALSE(CopyToPrivateFile(dir.filePath("missing"), dst));

    const QString other = dir.filePath("other");
    ASSERT_TRUE(test::WriteBytes(other, "x"));
    QFile::setPermissions(other, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    EXPECT_TRUE(MakePrivate(other));
    EXPECT_EQ(test::PosixMode(other), 0600);
}

TEST(GetUploadPath, StoresTheDefaultOnFirstUseAndCreatesIt)
{
    ProgramTree tree;
    test::FakeSeams fake;
    const QString path = GetUploadPath(fake);
    EXPECT_EQ(path, tree.base + "UpLoad/");
    EXPECT_EQ(fake.store.value("Software\\Kova\\Orv\\VUploadPath"), tree.base + "UpLoad/");
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST(GetUploadPath, AddsTheTrailingSeparatorToAStoredValue)
{
    ProgramTree tree;
    QTemporaryDir store;
    QSettingsStore settings(store.filePath("registry.ini"));
    settings.WriteString(kSystemRegistryKey, "VUploadPath", tree.base + "Out/Here");
    EXPECT_EQ(GetUploadPath(settings), tree.base + "Out/Here/");
    EXPECT_TRUE(QFileInfo(tree.base + "Out/Here").isDir());
}

TEST(GetUploadPath, FailsWithTheSystemMessageWhenTheFolderCannotBeMade)
{
    ProgramTree tree;
    // A plain file stands where a parent folder is needed, so afile/sub cannot be created whatever
    // the permissions are.
    ASSERT_TRUE(test::WriteBytes(tree.base + "afile", "x"));
    test::FakeSeams fake;
    fake.store.insert("Software\\Kova\\Orv\\VUploadPath", tree.base + "afile/sub");
    try {
        GetUploadPath(fake);
        FAIL() << "no error";
    } catch (const IoError& e) {
        // The message names the path as it was stored, without the trailing separator.
        EXPECT_EQ(e.message(), "無法產生目錄:" + tree.base + "afile/sub");
    }
}

} // namespace
} // namespace quillon
