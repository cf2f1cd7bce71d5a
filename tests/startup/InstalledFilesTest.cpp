/*
 * Checks how the libraries in a program folder are held against a list of names and checksums. A
 * test fills a temporary BIN folder through lib(), writes Dlist.dat through list() and then calls
 * check(), which reads both. The outcome shows in three places: the returned bool, the files left
 * on disk and the messages the fake has recorded. Unlisted libraries are deleted, while listed
 * ones with a wrong checksum are reported and kept. The list has to be written before check(),
 * since a missing one throws.
 */
#include "startup/InstalledFiles.h"

#include "support/FakeSeams.h"
#include "support/ProgramTree.h"
#include "support/TestFiles.h"

#include "crypto/Crc32.h"
#include "platform/Error.h"
#include "platform/FileAttributes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillon {
namespace {

// A library's file as the system names it: libNAME.so on Linux, NAME.dll on Windows; and
// one with a version after its suffix, which Linux has and Windows does not.
#if defined(Q_OS_WIN)
QString library(const QString& name)
{
    return name + ".dll";
}
const QString kVersioned = "extra6.dll";
#else
QString library(const QString& name)
{
    return "lib" + name + ".so";
}
const QString kVersioned = "libextra.so.6";
#endif

QByteArray bytes(const QString& text)
{
    return text.toUtf8();
}

class InstalledFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = dir.path() + "/BIN";
        QDir().mkpath(folder);
    }
    // The ASSERT leaves only this helper when it fails; the calling test records the failure and
    // goes on.
    void lib(const QString& name, const QByteArray& bytes = "ELF") { ASSERT_TRUE(test::writeBytes(folder + "/" + name, bytes)); }
    // A library's line in the report: the folder and name in the system's own form.
    QString reported(const QString& name) { return QDir::toNativeSeparators(folder + "/" + name) + "\r\n"; }
    void list(const QByteArray& text) { ASSERT_TRUE(test::writeBytes(folder + "/Dlist.dat", text)); }
    bool check() { return checkInstalledFiles(folder, folder + "/Dlist.dat", fake); }
    bool exists(const QString& name) { return QFileInfo::exists(folder + "/" + name); }
    // The content passes through Latin-1 on its way to the checksum, one character for each byte,
    // so the bytes are summed unchanged.
    QByteArray crc(const QByteArray& bytes) { return Crc32::getCRC32ByStr(QString::fromLatin1(bytes)).toLatin1(); }

    QTemporaryDir dir;
    QString folder;
    test::FakeSeams fake;
};

TEST_F(InstalledFilesTest, ListedLibrariesWithTheirChecksumsPass)
{
    lib(library("quillon"), "good");
    lib(kVersioned, "other");
    lib("notes.txt");
    // One list with every tolerated form: a byte order mark at the start, a third field that is
    // ignored, and lines ending in CRLF, LF or CR. A name without a checksum, or with an empty
    // one, is accepted whatever the file contains.
    list("\xEF\xBB\xBF" + bytes(library("quillon")) + "|" + crc("good") + "|ignored\r\n" + bytes(kVersioned) + "\n"
         + bytes(kVersioned) + "||\r");
    EXPECT_TRUE(check());
    EXPECT_TRUE(fake.shown.isEmpty());
    EXPECT_TRUE(exists(library("quillon")));
    EXPECT_TRUE(exists(kVersioned));
}

TEST_F(InstalledFilesTest, UnlistedLibrariesAreDeletedEvenReadOnlyHiddenOrDifferingInCase)
{
    const QString planted = library("planted"), otherCase = library("Quillon"), hidden = "." + library("hidden");
    const QString shouting = library("shouting").toUpper(); // Windows loads SHOUTING.DLL as shouting.dll
    lib(planted);
    lib(otherCase);
    lib(hidden);
    lib(shouting);
    setHidden(folder + "/" + hidden); // hidden by its name on Linux, by its attribute on Windows
    QFile::setPermissions(folder + "/" + planted, QFileDevice::ReadOwner);
    QDir().mkdir(folder + "/" + library("plugins")); // a folder is skipped
    // The listed library itself is not in the folder, and the check still passes. The name must
    // match in case, so the copy that differs only in its capital is unlisted and goes.
    list(bytes(library("quillon")) + "|" + crc("x") + "\r\n");
    EXPECT_TRUE(check());
    EXPECT_TRUE(fake.shown.isEmpty());
    EXPECT_FALSE(exists(planted));
    EXPECT_FALSE(exists(otherCase));
    EXPECT_FALSE(exists(hidden));
    EXPECT_FALSE(exists(shouting));
    EXPECT_TRUE(QFileInfo(folder + "/" + library("plugins")).isDir());
}

TEST_F(InstalledFilesTest, WrongChecksumsAreReportedAndKept)
{
    const QString a = library("a"), b = library("b"), c = library("c");
    lib(a, "aaa");
    lib(b, "bbb");
    lib(c, "ccc");
    // b has one matching line and one that does not: a single wrong line is enough to report it,
    // and the message names it once.
    list(bytes(a) + "|" + crc("aaa").toLower() + "\r\n"                         // lower-case hex fails
         + bytes(b) + "|" + crc("bbb") + "\r\n" + bytes(b) + "|00000000\r\n" // one of two lines wrong
         + bytes(c) + "|" + crc("ccc") + "\r\n");
    EXPECT_FALSE(check());
    ASSERT_EQ(fake.shownOf("error").size(), 1);
    EXPECT_EQ(fake.shown[0].text, "發生錯誤，檔案來源有問題:\r\n" + reported(a) + reported(b) + "請重新安裝ORV");
    EXPECT_EQ(fake.shown[0].caption, "系統異常例外");
    // A listed library is not deleted for its checksum; only the message and the false result
    // speak of it.
    EXPECT_TRUE(exists(a));
}

TEST_F(InstalledFilesTest, AnUnlistedLibraryThatCannotBeDeletedFails)
{
    lib(library("stuck"));
    lib(library("gone"));
    list("");
    // The lock makes the deletion fail. Where the file system does not support it, the test is
    // skipped, as it could prove nothing.
    test::Immutable lock(folder + "/" + library("stuck"));
    if (!lock.ok()) GTEST_SKIP() << "file system cannot lock files";
    EXPECT_FALSE(check());
    ASSERT_EQ(fake.shownOf("error").size(), 1);
    EXPECT_EQ(fake.shown[0].text, "發生錯誤，檔案來源有問題:\r\n" + reported(library("stuck")) + "請重新安裝ORV");
    // One file that cannot be deleted does not stop the removal of the others.
    EXPECT_FALSE(exists(library("gone")));
}

TEST_F(InstalledFilesTest, AFolderWithoutLibrariesPassesAndAMissingListFails)
{
    list("");
    EXPECT_TRUE(check());
    QFile::remove(folder + "/Dlist.dat");
    // A missing list is an exception and not a false result, so a caller has to handle both.
    EXPECT_THROW(check(), StreamError);
}

} // namespace
} // namespace quillon
