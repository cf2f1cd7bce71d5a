/*
 * Checks, against real files and folders on disk, how folder paths are derived and how temporary
 * files, deletions and the upload folder behave. WorkingFile and getUploadPath are not told which
 * folder to use. A ProgramTree therefore has to exist before them, and the expected paths are
 * built from its program and base members. The program folder and the shared settings belong to
 * the whole process, so the tests that change them reset them before they end. Tests that need a
 * folder link or a locked file skip themselves where the system cannot provide one.
 */
#include "environment/FolderLayout.h"
#include "environment/FileHelpers.h"
#include "environment/SharedSettings.h"
#include "environment/WorkingFile.h"

#include "support/FakeSeams.h"
#include "support/FolderLink.h"
#include "support/ProgramTree.h"
#include "support/TestFiles.h"

#include "platform/Error.h"
#include "platform/ExecutablePath.h"
#include "platform/FileAttributes.h"
#include "platform/Links.h"
#include "platform/SystemSeams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace quillon {
namespace {

using test::ProgramTree;

// The top of the file system, and where a program usually lives there.
#if defined(Q_OS_WIN)
const QString kTop = QStringLiteral("C:/");
// Forward slashes are used on Windows too, as that is the form the layout returns. The closing
// slash lets tests append a relative name directly.
const QString kPrograms = QStringLiteral("C:/Program Files/");
#else
const QString kTop = QStringLiteral("/");
const QString kPrograms = QStringLiteral("/opt/");
#endif

TEST(FolderLayout, DerivesEveryFolderFromTheProgramFolder)
{
    const QString p = kPrograms;
    // The input has no closing separator, but every folder that comes back has one. Going up from
    // BIN, one level gives the base folder ORV, two give the root folder KOVA and four give the
    // document folder "a".
    const FolderLayout l = FolderLayout::forProgramFolder(p + "a/b/KOVA/ORV/BIN");
    EXPECT_EQ(l.programFolder(), p + "a/b/KOVA/ORV/BIN/");
    EXPECT_EQ(l.baseFolder(), p + "a/b/KOVA/ORV/");
    EXPECT_EQ(l.rootFolder(), p + "a/b/KOVA/");
    EXPECT_EQ(l.documentFolder(), p + "a/");
    // Two different folders are called Temp: this one lies beside BIN, the next one inside it.
    // WorkingFile puts its files in the one inside the program folder.
    EXPECT_EQ(l.workingFolder(), p + "a/b/KOVA/ORV/Temp/");
    EXPECT_EQ(l.runTempFolder(), p + "a/b/KOVA/ORV/BIN/Temp/");
    EXPECT_EQ(l.logFolder(), p + "a/b/KOVA/ORV/Log/");
    EXPECT_EQ(l.defaultUploadFolder(), p + "a/b/KOVA/ORV/UpLoad/");
    EXPECT_EQ(l.dbFolder(), p + "a/b/KOVA/ORV/DB/");
    EXPECT_EQ(l.baseLibFolder(), p + "a/b/KOVA/ORV/LIB/");
    EXPECT_EQ(l.rootLibFolder(), p + "a/b/KOVA/LIB/");
    // This is a file, so it has no closing separator.
    EXPECT_EQ(l.actionLogPath(), p + "a/b/KOVA/ORV/ActionPV.Log");
    // Only the folder part of an executable's path counts, so both ways of making a layout must
    // compare equal.
    EXPECT_EQ(FolderLayout::forExecutable(p + "a/b/KOVA/ORV/BIN/" + executableName("Quillon")), l);
}

TEST(FolderLayout, StopsAtTheRoot)
{
    // With just two levels below the top, the root folder is already the top. The document folder
    // would lie two levels higher still, and must stay at the top instead of becoming empty.
    const FolderLayout l = FolderLayout::forProgramFolder(kTop + "x/BIN/");
    EXPECT_EQ(l.baseFolder(), kTop + "x/");
    EXPECT_EQ(l.rootFolder(), kTop);
    EXPECT_EQ(l.documentFolder(), kTop);
}

TEST(FolderLayout, DefaultsToTheRunningExecutableAndCanBeOverridden)
{
    EXPECT_EQ(folders(), FolderLayout::forExecutable(runningExecutablePath()));
    // The override holds for the whole process until it is reset. Without the reset below, later
    // tests would look for their folders under this path.
    setProgramFolder(kPrograms + "KOVA/ORV/BIN");
    EXPECT_EQ(folders().programFolder(), kPrograms + "KOVA/ORV/BIN/");
    resetProgramFolder();
    EXPECT_EQ(folders(), FolderLayout::forExecutable(runningExecutablePath()));
}

#if defined(Q_OS_WIN)
TEST(FolderLayout, TakesADriveLetterAndBackslashesAndStopsAtTheDrive)
{
    const FolderLayout l = FolderLayout::forExecutable(QStringLiteral("C:\\KOVA\\ORV\\BIN\\Quillon.exe"));
    EXPECT_EQ(l.programFolder(), "C:/KOVA/ORV/BIN/");
    EXPECT_EQ(l.baseFolder(), "C:/KOVA/ORV/");
    EXPECT_EQ(l.rootFolder(), "C:/KOVA/");
    EXPECT_EQ(l.documentFolder(), "C:/");
    // The parent of a drive's root is that root itself, given back with a forward slash.
    EXPECT_EQ(parentFolder(QStringLiteral("D:\\")), "D:/");
}
#endif

TEST(PathJoin, AddsTheSeparatorOnlyWhenMissing)
{
    EXPECT_EQ(joinPath("/a/b", "c"), "/a/b/c");
    EXPECT_EQ(joinPath("/a/b/", "c"), "/a/b/c");
    // An empty path stays empty. A separator added here would turn "no folder" into the root of
    // the file system.
    EXPECT_EQ(withTrailingSeparator(""), "");
    // A closing backslash counts as a separator on every system, so no slash is put after it.
    EXPECT_EQ(withTrailingSeparator("C:\\x\\"), "C:\\x\\");
}

TEST(SharedSettings, StartWithTheBuiltInValues)
{
    // Resetting first makes the test independent of what ran earlier in the same process.
    resetShared();
    const SharedSettings s = shared();
    EXPECT_EQ(s.filingYear, "114");
    EXPECT_EQ(s.filingDeadline, "1150601");
    EXPECT_EQ(s.productCode, "c01");
    EXPECT_EQ(s.systemName, "Quillon");
    // The function changes the shared settings in place, and the next call of shared() must show
    // the change.
    updateShared([](SharedSettings& v) { v.version = "115.00"; });
    EXPECT_EQ(shared().version, "115.00");
    resetShared();
    EXPECT_TRUE(shared().version.isEmpty());
}

TEST(WorkingFile, IsCreatedPrivateAtOnceInAPrivateFolderAndDeletedWithTheObject)
{
    ProgramTree tree;
    QString name;
    {
        const WorkingFile file(QStringLiteral("ORVC"));
        // The name is copied out because it is needed after the object, and the file with it, is
        // gone.
        name = file.path();
        // A name is the given prefix followed by digits alone, which the pattern below checks on
        // the rest of the path.
        const QString prefix = tree.program + "Temp/ORVC";
        ASSERT_TRUE(name.startsWith(prefix)) << name.toStdString();
        EXPECT_TRUE(QRegularExpression("^[0-9]+$").match(name.mid(prefix.size())).hasMatch());
        EXPECT_TRUE(QFileInfo(name).isFile()) << "created when named";
        EXPECT_EQ(test::posixMode(name), 0600);
        // The folder needs its own protection: the mode of a file does not stop others from
        // renaming or replacing it in a folder they can write to.
        EXPECT_EQ(test::posixMode(tree.program + "Temp"), 0700);
    }
    EXPECT_FALSE(QFileInfo::exists(name));
}

TEST(WorkingFile, NamesNeverRepeatAcrossThreadsAndTakenNamesAreLeftAlone)
{
    ProgramTree tree;
    constexpr int kThreads = 8, kEach = 200;
    // The outer vector gets its full size before any thread starts, and each thread appends only
    // to its own inner vector. That is why no lock is needed.
    std::vector<std::vector<std::unique_ptr<WorkingFile>>> files(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) files[t].push_back(std::make_unique<WorkingFile>(QStringLiteral("ORVC")));
        });
    for (auto& th : threads) th.join();
    // All the objects are still alive here, so 8 * 200 = 1600 files exist at once. Any name given
    // twice would make the set smaller.
    QSet<QString> all;
    for (const auto& list : files)
        for (const auto& f : list) all.insert(f->path());
    EXPECT_EQ(all.size(), kThreads * kEach);

    // Files of another run, at every name the next one could take, are neither opened nor deleted.
    const QString probe = WorkingFile(QStringLiteral("X")).path();
    // The probe object was destroyed at the end of the previous statement, but its number shows
    // how far the numbering has come. The last X is searched for because the folders above may
    // contain that letter as well.
    const qint64 n = probe.mid(probe.lastIndexOf('X') + 1).toLongLong();
    // Taking the twenty numbers after n forces the next object to step over names that are in use.
    for (int i = 1; i <= 20; ++i) ASSERT_TRUE(test::writeBytes(tree.program + "Temp/X" + QString::number(n + i), "other run"));
    {
        const WorkingFile mine(QStringLiteral("X"));
        // A size of 0 shows that the object made a new file: each planted one holds the nine bytes
        // of "other run".
        EXPECT_EQ(QFileInfo(mine.path()).size(), 0);
    }
    // By now the object's destructor has run as well, and it must have deleted its own file only.
    for (int i = 1; i <= 20; ++i) EXPECT_EQ(test::readBytes(tree.program + "Temp/X" + QString::number(n + i)), "other run");
}

TEST(WorkingFile, AFullCopyFailsWithTheFileNamed)
{
    ProgramTree tree;
    WorkingFile file(QStringLiteral("ORVC"));
    try {
        // The source does not exist, and the error has to name it so that the user knows which
        // file is meant.
        file.copyFrom(tree.program + "missing.C01");
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_TRUE(e.message().contains("missing.C01")) << e.what();
    }
}

TEST(WorkingFile, ASecondCopyReplacesTheFirstWholly)
{
    ProgramTree tree;
    // The first copy is far longer than the seven bytes of the second. If the file were not cut
    // before the second copy, the tail of x's would remain.
    ASSERT_TRUE(test::writeBytes(tree.program + "long.C01", QByteArray(100000, 'x')));
    ASSERT_TRUE(test::writeBytes(tree.program + "short.C01", "short\r\n"));
    WorkingFile file(QStringLiteral("ORVC"));
    file.copyFrom(tree.program + "long.C01");
    EXPECT_EQ(QFileInfo(file.path()).size(), 100000);
    file.copyFrom(tree.program + "short.C01");
    EXPECT_EQ(test::readBytes(file.path()), "short\r\n");
    // Copying must not loosen the mode the file was created with.
    EXPECT_EQ(test::posixMode(file.path()), 0600);
}

// The folder is checked once per run; one that went meanwhile is made and checked again.
TEST(WorkingFile, ATempFolderRemovedDuringARunIsMadeAgainPrivate)
{
    ProgramTree tree;
    {
        // The block ends the object's life, so its file is gone before the folder is removed.
        const WorkingFile first(QStringLiteral("ORVC"));
    }
    ASSERT_TRUE(QDir(tree.program + "Temp").removeRecursively());
    // The folder was already checked for the first object, so relying on that result alone would
    // fail here.
    const WorkingFile second(QStringLiteral("ORVC"));
    EXPECT_TRUE(QFileInfo(second.path()).isFile());
    EXPECT_EQ(test::posixMode(tree.program + "Temp"), 0700);
}

TEST(WorkingFile, AnUnsafeWorkingFolderIsAnErrorNamingIt)
{
    ProgramTree tree;
    QTemporaryDir elsewhere;
    // The link has to stand in the Temp place before the first WorkingFile of this tree looks at
    // it.
    if (!test::makeFolderLink(elsewhere.path(), tree.program + "Temp")) GTEST_SKIP() << "this system makes no folder links here";
    try {
        WorkingFile file(QStringLiteral("ORVC"));
        FAIL() << "a linked working folder was used";
    } catch (const IoError& e) {
        // The message shows the path as the system writes it, with backslashes on Windows, so the
        // expected text is converted too.
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(tree.program + "Temp"))) << e.what();
    }
    // An error alone is not enough: nothing may have been written through the link before the
    // refusal.
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

// The refusal says what the folder must be in the words of the user's system: Windows has
// no mode 0700, it has an access list.
TEST(WorkingFile, AFileInTheWorkingFolderPlaceIsRefusedInTheUsersWords)
{
#if defined(Q_OS_WIN)
    const QString rule = QStringLiteral("僅限本人存取");
#else
    const QString rule = QStringLiteral("權限 0700");
#endif
    ProgramTree tree;
    // A plain file stands where the folder should be, so the folder can neither be used nor
    // created.
    ASSERT_TRUE(test::writeBytes(tree.program + "Temp", "in the way"));
    try {
        WorkingFile file(QStringLiteral("ORVC"));
        FAIL() << "a file was taken for the working folder";
    } catch (const IoError& e) {
        EXPECT_EQ(e.message(), "工作資料夾不是本使用者專用的資料夾(須為本人所有、" + rule + "、非連結):"
                                   + QDir::toNativeSeparators(tree.program + "Temp"));
    }
    // The refusal must leave the file as it was, and not clear it away to make room.
    EXPECT_EQ(test::readBytes(tree.program + "Temp"), "in the way");
}

TEST(FileHelpers, DeleteFileForceRemovesReadOnlyFilesAndReportsAbsence)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("ro.txt");
    ASSERT_TRUE(test::writeBytes(f, "x"));
    // Only the owner's read bit is left, which makes the file read-only on every system.
    QFile::setPermissions(f, QFileDevice::ReadOwner);
    EXPECT_TRUE(isReadOnly(f));
    EXPECT_TRUE(deleteFileForce(f));
    EXPECT_FALSE(QFileInfo::exists(f));
    // The result tells whether a file was deleted, so the second call on the same path gives
    // false.
    EXPECT_FALSE(deleteFileForce(f));
    EXPECT_FALSE(deleteFileForce(dir.path())); // a folder is not a file
}

TEST(FileHelpers, DeleteFileForceFailsOnAnUndeletableFile)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("locked.txt");
    ASSERT_TRUE(test::writeBytes(f, "x"));
    // Declared after the temporary folder, the lock is destroyed first, before the folder is
    // cleaned up.
    test::Immutable lock(f);
    if (!lock.ok()) GTEST_SKIP() << "file system cannot lock files";
    EXPECT_FALSE(deleteFileForce(f));
    EXPECT_TRUE(QFileInfo::exists(f));
}

TEST(FileHelpers, ClearReadOnlyRemovesOnlyThatState)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("a.txt");
    ASSERT_TRUE(test::writeBytes(f, "x"));
#if defined(Q_OS_WIN)
    // No mode bits there: the read-only attribute goes, the hidden one stays.
    setHidden(f);
    QFile::setPermissions(f, QFileDevice::ReadOwner);
    ASSERT_TRUE(isReadOnly(f));
    clearReadOnly(f);
    EXPECT_FALSE(isReadOnly(f));
    EXPECT_TRUE(QFileInfo(f).isHidden());
#else
    // Starting from 0440, only the owner's write bit may be added, giving 0640. The group must not
    // gain the right to write.
    QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    clearReadOnly(f);
    EXPECT_EQ(test::posixMode(f), 0640);
#endif
    clearReadOnly(dir.filePath("missing")); // nothing happens
    EXPECT_FALSE(isReadOnly(dir.filePath("missing")));
}

TEST(FileHelpers, ForceFolderCreatesEveryLevel)
{
    QTemporaryDir dir;
    forceFolder(dir.filePath("a/b/c/"));
    EXPECT_TRUE(QFileInfo(dir.filePath("a/b/c")).isDir());
    forceFolder(dir.filePath("a/b/c/")); // already there
    // An empty path is accepted and must not raise an error.
    forceFolder(QString());
}

TEST(FileHelpers, DeleteFolderTreeRemovesReadOnlyFilesInSubFolders)
{
    QTemporaryDir dir;
    const QString top = dir.filePath("top");
    QDir().mkpath(top + "/sub/deeper");
    ASSERT_TRUE(test::writeBytes(top + "/sub/ro.txt", "x"));
    // A name with a leading dot is hidden on Unix-like systems, and a plain directory listing
    // would leave it out.
    ASSERT_TRUE(test::writeBytes(top + "/sub/deeper/.hidden", "x"));
    ASSERT_TRUE(test::writeBytes(top + "/plain", "x"));
    QFile::setPermissions(top + "/sub/ro.txt", QFileDevice::ReadOwner);
    // Without the write bit a Unix-like system refuses to remove entries from this folder, so the
    // deletion has to restore that bit first.
    QFile::setPermissions(top + "/sub/deeper", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    deleteFolderTree(top);
    EXPECT_FALSE(QFileInfo::exists(top));
    deleteFolderTree(top); // a missing folder is no error
}

TEST(FileHelpers, DeleteFolderTreeLeavesAnUndeletableFileAfterItsRetries)
{
    QTemporaryDir dir;
    const QString top = dir.filePath("top");
    QDir().mkpath(top);
    ASSERT_TRUE(test::writeBytes(top + "/locked", "x"));
    ASSERT_TRUE(test::writeBytes(top + "/free", "x"));
    test::Immutable lock(top + "/locked");
    if (!lock.ok()) GTEST_SKIP() << "file system cannot lock files";
    // Short explicit retry values keep the test quick, as the locked file will fail every attempt.
    deleteFolderTree(top, DeleteRetry{2, std::chrono::milliseconds(1)});
    EXPECT_TRUE(QFileInfo::exists(top + "/locked"));
    // One file that cannot be deleted must not stop the removal of its neighbours.
    EXPECT_FALSE(QFileInfo::exists(top + "/free"));
}

TEST(FileHelpers, DeleteFolderTreeDoesNotFollowSymbolicLinks)
{
    QTemporaryDir dir;
    const QString outside = dir.filePath("outside");
    QDir().mkpath(outside);
    ASSERT_TRUE(test::writeBytes(outside + "/keep", "x"));
    QDir().mkpath(dir.filePath("top"));
    if (!test::makeFolderLink(outside, dir.filePath("top/link"))) GTEST_SKIP() << "this system makes no folder links here";
    ASSERT_TRUE(isLink(dir.filePath("top/link")));
    deleteFolderTree(dir.filePath("top"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("top")));
    // The link itself went with the folder, but what it points to must survive.
    EXPECT_TRUE(QFileInfo::exists(outside + "/keep"));
}

TEST(FileHelpers, PrivateCopiesAreReadableByTheOwnerOnly)
{
    QTemporaryDir dir;
    const QString src = dir.filePath("src"), dst = dir.filePath("dst");
    ASSERT_TRUE(test::writeBytes(src, QByteArray(200000, 'a')));
    ASSERT_TRUE(test::writeBytes(dst, "old"));
    // The old target lacks the owner's write bit and is readable by others. The copy has to get
    // past the first and must not inherit the second.
    QFile::setPermissions(dst, QFileDevice::ReadOwner | QFileDevice::ReadOther);
    ASSERT_TRUE(copyToPrivateFile(src, dst));
    EXPECT_EQ(test::readBytes(dst), QByteArray(200000, 'a'));
    EXPECT_EQ(test::posixMode(dst), 0600);
    EXPECT_FALSE(copyToPrivateFile(dir.filePath("missing"), dst));

    const QString other = dir.filePath("other");
    ASSERT_TRUE(test::writeBytes(other, "x"));
    QFile::setPermissions(other, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    // Here the contents stay in place and only the mode narrows, from 0604 to 0600.
    EXPECT_TRUE(makePrivate(other));
    EXPECT_EQ(test::posixMode(other), 0600);
}

TEST(GetUploadPath, StoresTheDefaultOnFirstUseAndCreatesIt)
{
    ProgramTree tree;
    test::FakeSeams fake;
    // The fake store starts without a value, so the default is chosen, written back and created in
    // one call.
    const QString path = getUploadPath(fake);
    EXPECT_EQ(path, tree.base + "UpLoad/");
    // The registry holds it as the system writes paths (C:\...\UpLoad\ on Windows).
    const QString stored = fake.store.value("Software\\Kova\\Orv\\VUploadPath");
    EXPECT_EQ(stored, QDir::toNativeSeparators(tree.base + "UpLoad/"));
#if defined(Q_OS_WIN)
    EXPECT_TRUE(stored.endsWith("\\ORV\\UpLoad\\") && !stored.contains('/')) << stored.toStdString();
#endif
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST(GetUploadPath, AddsTheTrailingSeparatorToAStoredValue)
{
    ProgramTree tree;
    QTemporaryDir store;
    SystemSettingsStore settings(store.filePath("registry.ini"));
    // A value the user stored in either form comes back in the program's own.
    for (const QString& value : {tree.base + "Out/Here", QDir::toNativeSeparators(tree.base + "Out/Here")}) {
        // The value has no closing separator. The caller gets one added, in the form with forward
        // slashes, whichever form was stored.
        settings.writeString(kSystemRegistryKey, "VUploadPath", value);
        EXPECT_EQ(getUploadPath(settings), tree.base + "Out/Here/") << value.toStdString();
        EXPECT_TRUE(QFileInfo(tree.base + "Out/Here").isDir());
    }
}

TEST(GetUploadPath, FailsWithTheSystemMessageWhenTheFolderCannotBeMade)
{
    ProgramTree tree;
    // A regular file cannot contain a folder, so "afile/sub" can never be created.
    ASSERT_TRUE(test::writeBytes(tree.base + "afile", "x"));
    test::FakeSeams fake;
    fake.store.insert("Software\\Kova\\Orv\\VUploadPath", tree.base + "afile/sub");
    try {
        getUploadPath(fake);
        FAIL() << "no error";
    } catch (const IoError& e) {
        // The message repeats the path as it was stored, without a closing separator.
        EXPECT_EQ(e.message(), "無法產生目錄:" + QDir::toNativeSeparators(tree.base + "afile/sub"));
    }
}

} // namespace
} // namespace quillon
