/*
 * Runs the platform's file, folder, link and per-user key functions against the real file system.
 * Nearly all tests work in a QTemporaryDir of their own, which goes with its content when the test
 * ends, so they share no files. They set up a state, call one function, then read the disk back
 * through other functions, so a refusal is checked by its return value and often by what it left
 * untouched too. Tests that need a real link skip themselves where none can be made. The key test
 * is the exception: it works in the per-user store and removes its own key at the end.
 */
#include "platform/ExclusiveFile.h"
#include "platform/FileAttributes.h"
#include "platform/FileFacts.h"
#include "platform/Links.h"
#include "platform/PrivateFolders.h"
#include "platform/FileReplace.h"
#include "platform/OutputFile.h"
#include "platform/UserRegistry.h"
#include "support/FolderLink.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#if defined(Q_OS_WIN)
#include <windows.h>
#include <winioctl.h>
#endif

using namespace quillon;

namespace {

#if defined(Q_OS_WIN)
// Where the system makes no real link (no privilege, or a file system of another kind), the
// tests that need one are skipped.
bool makeFileLink(const QString& target, const QString& link)
{
    // The wide API takes the path as the system writes it, so the forward slashes Qt uses are
    // turned round first, for the link and its target alike.
    const std::wstring name = QDir::toNativeSeparators(link).toStdWString();
    if (!CreateSymbolicLinkW(name.c_str(), QDir::toNativeSeparators(target).toStdWString().c_str(),
                             SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        return false;
    // Success of the call is not taken as proof. The attributes are those of the name itself, not
    // of its target, so the reparse flag shows that a link really stands there; without it the
    // caller skips its test.
    const DWORD attributes = GetFileAttributesW(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}
#else
// QFile::link makes a symbolic link here and does not ask whether the target exists, so the tests
// can plant dangling links too.
bool makeFileLink(const QString& target, const QString& link)
{
    return QFile::link(target, link);
}
#endif

} // namespace

// Checks the three answers apart: Created for a free name, Taken for a name in use by a file or a
// folder, Failed when the file cannot be made at all.
TEST(ExclusiveFile, CreatesOnceAndRefusesWhatIsThere)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ORVC1"));
    EXPECT_EQ(createNewPrivateFile(path), NewFile::Created);
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_TRUE(ownerOnly(path));
    // The second attempt, by this process or another, never opens the first one's file.
    ASSERT_TRUE(test::writeBytes(path, "taken"));
    // Taken must also leave the content alone: the five bytes written above would be gone if the
    // second call had opened the file with truncation.
    EXPECT_EQ(createNewPrivateFile(path), NewFile::Taken);
    EXPECT_EQ(test::readBytes(path), QByteArray("taken"));
    // The parent folder does not exist, so another name beside it would fail as well. A caller
    // that tries the next name on Taken must be able to tell this case from it.
    EXPECT_EQ(createNewPrivateFile(dir.filePath(QStringLiteral("missing/ORVC2"))), NewFile::Failed);
    ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("folder"))));
    EXPECT_EQ(createNewPrivateFile(dir.filePath(QStringLiteral("folder"))), NewFile::Taken);
}

// The file "outside" is not created before the call, so the link dangles. A creation that followed
// the link would succeed and make that file, which the last check would show.
TEST(ExclusiveFile, TakesALinkForATakenName)
{
    // A link to a file elsewhere (dangling or not) is as taken as the file.
    QTemporaryDir dir;
    const QString outside = dir.filePath(QStringLiteral("outside"));
    const QString planted = dir.filePath(QStringLiteral("ORVC3"));
    if (!makeFileLink(outside, planted)) GTEST_SKIP() << "this system makes no file links here";
    EXPECT_EQ(createNewPrivateFile(planted), NewFile::Taken);
    EXPECT_FALSE(QFileInfo::exists(outside));
}

// Two calls with the same pattern must give two folders, the X's being replaced by characters that
// differ, while the "T-" in front stays. An empty string is the sign of failure, as with the
// missing parent at the end.
TEST(ExclusiveFile, FreshFoldersAreNewPrivateAndDistinct)
{
    QTemporaryDir dir;
    const QString a = makeFreshPrivateFolder(dir.filePath(QStringLiteral("T-XXXXXX")));
    const QString b = makeFreshPrivateFolder(dir.filePath(QStringLiteral("T-XXXXXX")));
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    EXPECT_NE(a, b);
    EXPECT_TRUE(QFileInfo(a).fileName().startsWith(QLatin1String("T-")));
    // An empty answer from folderProblem means that it found nothing to object to; otherwise it
    // names the problem in words.
    EXPECT_EQ(folderProblem(a), QString());
    EXPECT_TRUE(makeFreshPrivateFolder(dir.filePath(QStringLiteral("missing/T-XXXXXX"))).isEmpty());
}

// The file is kept and only its content goes: size 0 afterwards, not a missing name. A missing
// file is not created on the way, and a folder is refused.
TEST(ExclusiveFile, EmptiesOnlyAPlainPrivateFileOfOurs)
{
    QTemporaryDir dir;
    const QString own = dir.filePath(QStringLiteral("own"));
    ASSERT_EQ(createNewPrivateFile(own), NewFile::Created);
    ASSERT_TRUE(test::writeBytes(own, "filing"));
    EXPECT_TRUE(emptyOwnPrivateFile(own));
    EXPECT_EQ(QFileInfo(own).size(), 0);
    EXPECT_FALSE(emptyOwnPrivateFile(dir.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(emptyOwnPrivateFile(dir.path()));
}

TEST(ExclusiveFile, NeverEmptiesAFileThroughALink)
{
    QTemporaryDir dir;
    const QString outside = dir.filePath(QStringLiteral("outside"));
    // The target is made by the same call as in the test above, where emptying succeeds. The link
    // is then the one thing left that can cause the refusal.
    ASSERT_EQ(createNewPrivateFile(outside), NewFile::Created);
    ASSERT_TRUE(test::writeBytes(outside, "keep"));
    const QString link = dir.filePath(QStringLiteral("link"));
    if (!makeFileLink(outside, link)) GTEST_SKIP() << "this system makes no file links here";
    EXPECT_FALSE(emptyOwnPrivateFile(link));
    EXPECT_EQ(test::readBytes(outside), QByteArray("keep"));
}

// createPrivateFolder makes the parents "a" and "a/b" too. Its outcome is read through
// folderProblem, whose exact words are compared here, so a changed wording breaks these tests.
TEST(PrivateFolders, RefusesFilesAndMakesWhatIsMissing)
{
    QTemporaryDir dir;
    const QString made = dir.filePath(QStringLiteral("a/b/Temp"));
    createPrivateFolder(made);
    EXPECT_EQ(folderProblem(made), QString());
    EXPECT_EQ(folderProblem(dir.filePath(QStringLiteral("missing"))), QStringLiteral("missing"));

    const QString file = dir.filePath(QStringLiteral("file"));
    ASSERT_TRUE(test::writeBytes(file, "x"));
    EXPECT_EQ(folderProblem(file), QStringLiteral("not a folder"));
}

// A folder reached through a link is refused even though the folder behind it is a good one. Both
// forms of isLink, by path and by QFileInfo, must say so, and the real folder must not be taken
// for a link.
TEST(PrivateFolders, RefusesALinkOrJunction)
{
    QTemporaryDir dir;
    const QString made = dir.filePath(QStringLiteral("Temp"));
    createPrivateFolder(made);
    const QString link = dir.filePath(QStringLiteral("link"));
    if (!test::makeFolderLink(made, link)) GTEST_SKIP() << "this system makes no folder links here";
    EXPECT_TRUE(isLink(link));
    EXPECT_TRUE(isLink(QFileInfo(link)));
    EXPECT_FALSE(isLink(made));
    EXPECT_EQ(folderProblem(link), QStringLiteral("a link"));
    // Made "again" through the link: still refused, and nothing changes behind it.
    createPrivateFolder(link);
    EXPECT_EQ(folderProblem(link), QStringLiteral("a link"));
}

// The new file comes first in the call and the target second. On success the fresh name is gone,
// since the file was moved and not copied; on failure both sides keep their content.
TEST(OneStepReplace, PutsTheNewFileInPlaceOrLeavesBothAsTheyWere)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out.txt"));
    const QString fresh = dir.filePath(QStringLiteral("out.txt.new"));
    ASSERT_TRUE(test::writeBytes(target, "old"));
    ASSERT_TRUE(test::writeBytes(fresh, "new"));
    ASSERT_TRUE(replaceFile(fresh, target));
    EXPECT_EQ(test::readBytes(target), QByteArray("new"));
    EXPECT_FALSE(QFileInfo::exists(fresh));

    // With no new file to put in place, the target must survive. Removing it before trying the
    // move would lose it here.
    EXPECT_FALSE(replaceFile(dir.filePath(QStringLiteral("missing")), target));
    EXPECT_EQ(test::readBytes(target), QByteArray("new"));

    // A folder in the way is not replaced.
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(test::writeBytes(fresh, "newer"));
    EXPECT_FALSE(replaceFile(fresh, folder));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // The refused file is still there under its own name, so the caller can try again or remove
    // it.
    EXPECT_EQ(test::readBytes(fresh), QByteArray("newer"));
}

// The link's name becomes a plain file with the new content, and the file it pointed to keeps its
// own. Writing through the link would change "outside" instead.
TEST(OneStepReplace, ReplacesALinkItselfAndNotItsTarget)
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("out.txt.new"));
    ASSERT_TRUE(test::writeBytes(fresh, "newer"));
    const QString outside = dir.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(test::writeBytes(outside, "outside"));
    const QString link = dir.filePath(QStringLiteral("linked.txt"));
    if (!makeFileLink(outside, link)) GTEST_SKIP() << "this system makes no file links here";
    ASSERT_TRUE(replaceFile(fresh, link));
    EXPECT_FALSE(isLink(link));
    EXPECT_EQ(test::readBytes(link), QByteArray("newer"));
    EXPECT_EQ(test::readBytes(outside), QByteArray("outside"));
}

// Follows one output from writing to its facts on disk: new content, access for the owner only,
// and an entry that is a regular file of this user.
TEST(OneStepReplace, AnOutputTakesTheOldOnesPlaceAndRefusesWhatIsNoFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("plain.C01"));
    ASSERT_TRUE(test::writeBytes(target, "old"));
    ASSERT_TRUE(writeOutputFile(target, "new", OutputFile::Access::OwnerOnly));
    EXPECT_EQ(test::readBytes(target), QByteArray("new"));
    EXPECT_TRUE(ownerOnly(target));
    // Hidden entries are listed as well, so a temporary file left beside the output would show up,
    // even under a name that starts with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("plain.C01")});
    const EntryFacts file = entryFacts(target);
    EXPECT_TRUE(file.exists && file.regular && !file.link && !file.folder && file.ownedByUser);
    // A folder at the name is no output to replace.
    EXPECT_FALSE(writeOutputFile(dir.path(), "x"));
    EXPECT_TRUE(entryFacts(dir.path()).folder);
    EXPECT_FALSE(entryFacts(dir.filePath(QStringLiteral("missing"))).exists);
}

TEST(LongPaths, WorkPastTheOldLimitOf260Characters)
{
    QTemporaryDir dir;
    // Each round adds 28 characters, so a start below 300 ends between 300 and 327. The length
    // comes from many folders: each name has only 27 characters, well within what file systems
    // allow for a single name.
    QString deep = dir.path();
    while (deep.size() < 300) deep += QStringLiteral("/一個很長的資料夾名稱-long-folder-name");
    createPrivateFolder(deep);
    ASSERT_EQ(folderProblem(deep), QString());
    const QString file = deep + QStringLiteral("/ORVC1");
    ASSERT_EQ(createNewPrivateFile(file), NewFile::Created);
    EXPECT_EQ(createNewPrivateFile(file), NewFile::Taken);
    ASSERT_TRUE(writeOutputFile(file, "12345"));
    // The size is read back through factsOf, so the long path is tried in that function too:
    // "12345" gives 5.
    EXPECT_EQ(factsOf(file).size, 5);
    const QString moved = deep + QStringLiteral("/ORVC2");
    ASSERT_TRUE(replaceFile(file, moved));
    // The second spelling has a "." step in it, so comparing the two strings would call them
    // different; the answer has to come from the file itself.
    EXPECT_TRUE(isSameFile(moved, deep + QStringLiteral("/./ORVC2")));
    EXPECT_FALSE(isLink(moved));
}

// Covers the read-only mark in both directions. A missing file counts as not read-only, so callers
// get no separate sign that it is absent.
TEST(FileAttributes, ReadOnlyIsClearedAndHiddenSet)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ro"));
    ASSERT_TRUE(test::writeBytes(file, "x"));
    EXPECT_FALSE(isReadOnly(file));
    // Leaving the owner the right to read alone takes the right to write away, which is what
    // isReadOnly must notice.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner));
    EXPECT_TRUE(isReadOnly(file));
    clearReadOnly(file);
    EXPECT_FALSE(isReadOnly(file));
    EXPECT_FALSE(isReadOnly(dir.filePath(QStringLiteral("missing"))));

    const QString folder = dir.filePath(QStringLiteral("Temp"));
    ASSERT_TRUE(QDir().mkdir(folder));
    setHidden(folder);
    // Checked on every system: setHidden must leave the folder in place. Being hidden is asked for
    // on Windows alone, because elsewhere it depends on a leading dot in the name and "Temp" has
    // none.
    EXPECT_TRUE(QFileInfo(folder).isDir());
#if defined(Q_OS_WIN)
    EXPECT_TRUE(QFileInfo(folder).isHidden());
#endif
}

// A missing path gives found as false together with a text saying why, while openForReadingProblem
// returns an empty text when the file can be read.
TEST(FileFacts, TellsFoldersFilesSizesAndOneFileUnderTwoNames)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("f.C01"));
    ASSERT_TRUE(test::writeBytes(file, "12345"));
    const FileFacts f = factsOf(file);
    EXPECT_TRUE(f.found && f.regular && !f.folder);
    EXPECT_EQ(f.size, 5);
    const FileFacts d = factsOf(dir.path());
    EXPECT_TRUE(d.found && d.folder && !d.regular);
    const FileFacts m = factsOf(dir.filePath(QStringLiteral("missing")));
    EXPECT_FALSE(m.found);
    EXPECT_FALSE(m.problem.isEmpty());
    EXPECT_EQ(openForReadingProblem(file), QString());
    EXPECT_FALSE(openForReadingProblem(dir.filePath(QStringLiteral("missing"))).isEmpty());

    EXPECT_TRUE(isSameFile(file, dir.filePath(QStringLiteral("./f.C01"))));
    const QString other = dir.filePath(QStringLiteral("g.C01"));
    // The same five bytes as the first file, so equal size and content must not be enough to make
    // two files one.
    ASSERT_TRUE(test::writeBytes(other, "12345"));
    EXPECT_FALSE(isSameFile(file, other));
    EXPECT_FALSE(isSameFile(file, dir.filePath(QStringLiteral("missing"))));
}

TEST(UserRegistry, WritesReadsAndTellsAMissingValue)
{
    // Test mode keeps the per-user file of keys away from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    // The process number in the key keeps test runs that go on at the same time from sharing
    // values, and makes the key new for the first check below.
    const QString key = QStringLiteral("Software\\Kova\\QuillonTest%1").arg(QCoreApplication::applicationPid());
    EXPECT_FALSE(registry::keyExists(key));
    EXPECT_EQ(registry::readString(key, QStringLiteral("VUploadPath")), std::nullopt);
    const QString folder = QStringLiteral("C:\\KOVA\\UpLoad\\上傳\\");
    ASSERT_TRUE(registry::writeString(key, QStringLiteral("VUploadPath"), folder));
    EXPECT_TRUE(registry::keyExists(key));
    EXPECT_EQ(registry::readString(key, QStringLiteral("VUploadPath")), folder);
    EXPECT_EQ(registry::readString(key, QStringLiteral("ProxyServer")), std::nullopt);
    // An empty value is written on purpose. Reading it must give an empty string and not
    // std::nullopt, so that a value set to nothing stays distinct from one never set.
    ASSERT_TRUE(registry::writeString(key, QStringLiteral("ProxyServer"), QString()));
    EXPECT_EQ(registry::readString(key, QStringLiteral("ProxyServer")), QString());
#if defined(Q_OS_WIN)
    // The real registry: its names compare without regard to case, and a value written by
    // another program through the API is read as it stands.
    EXPECT_EQ(registry::readString(key.toUpper(), QStringLiteral("vuploadpath")), folder);
    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key.toStdWString().c_str(), 0, KEY_SET_VALUE, &h), ERROR_SUCCESS);
    const wchar_t proxy[] = L"10.0.0.1:8080";
    // The size of a REG_SZ value is in bytes and includes the closing zero: 13 characters and the
    // zero make 14, at two bytes each 28. The array's sizeof gives just that.
    RegSetValueExW(h, L"ProxyServer", 0, REG_SZ, reinterpret_cast<const BYTE*>(proxy), sizeof proxy);
    const DWORD number = 7;
    RegSetValueExW(h, L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    RegCloseKey(h);
    EXPECT_EQ(registry::readString(key, QStringLiteral("ProxyServer")), QStringLiteral("10.0.0.1:8080"));
    // A value that exists but holds a number is reported like a missing one; it is not turned into
    // the text "7".
    EXPECT_EQ(registry::readString(key, QStringLiteral("Number")), std::nullopt);
    RegDeleteTreeW(HKEY_CURRENT_USER, key.toStdWString().c_str());
#else
    // The keys live in a settings file here, so the test's group is removed from that, as the
    // branch above deletes the key from the registry.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quillon"), QStringLiteral("registry"))
        .remove(registry::settingsGroup(key));
#endif
}
