/*
 * Checks a program folder against its list file: unlisted libraries are deleted, while listed ones
 * with a wrong checksum are kept and reported. The fixture builds folder and list in a temporary
 * directory, and check() runs the real function with a fake that records the boxes shown. The
 * result is false when a checksum is wrong or an unlisted library cannot be deleted, and a single
 * box then names the files concerned.
 */
#include "startup/InstalledFiles.h"

#include "support/FakeSeams.h"
#include "support/ProgramTree.h"
#include "support/TestFiles.h"

#include "crypto/Crc32.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillon {
namespace {

class InstalledFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = dir.path() + "/BIN";
        QDir().mkpath(folder);
    }
    // A failed ASSERT leaves just this helper, not the test that called it.
    void lib(const QString& name, const QByteArray& bytes = "ELF") { ASSERT_TRUE(test::writeBytes(folder + "/" + name, bytes)); }
    void list(const QByteArray& text) { ASSERT_TRUE(test::writeBytes(folder + "/Dlist.dat", text)); }
    bool check() { return checkInstalledFiles(folder, folder + "/Dlist.dat", fake); }
    bool exists(const QString& name) { return QFileInfo::exists(folder + "/" + name); }
    QByteArray crc(const QByteArray& bytes) { return Crc32::getCRC32ByStr(QString::fromLatin1(bytes)).toLatin1(); }

    QTemporaryDir dir;
    QString folder;
    test::FakeSeams fake;
};

TEST_F(InstalledFilesTest, ListedLibrariesWithTheirChecksumsPass)
{
    lib("libquillon.so", "good");
    lib("libextra.so.6", "other");
    lib("notes.txt");
    // A line holds a name, a checksum and an ignored rest; without a checksum the name alone is
    // enough. Three kinds of line end are mixed here. The escape \xBF ends at the l, but a name
    // starting with a hex digit would be read into it.
    list("\xEF\xBB\xBFlibquillon.so|" + crc("good") + "|ignored\r\nlibextra.so.6\nlibextra.so.6||\r");
    EXPECT_TRUE(check());
    EXPECT_TRUE(fake.shown.isEmpty());
    EXPECT_TRUE(exists("libquillon.so"));
    EXPECT_TRUE(exists("libextra.so.6"));
}

TEST_F(InstalledFilesTest, UnlistedLibrariesAreDeletedEvenReadOnlyOrDifferingInCase)
{
    lib("libplanted.so");
    lib("LibQuillon.so");
    lib(".hidden.so");
    QFile::setPermissions(folder + "/libplanted.so", QFileDevice::ReadOwner);
    QDir().mkdir(folder + "/plugins.so"); // a folder is skipped
    // The listed libquillon.so is not in the folder, since the name there differs in case, and its
    // absence is no failure.
    list("libquillon.so|" + crc("x") + "\r\n");
    EXPECT_TRUE(check());
    EXPECT_TRUE(fake.shown.isEmpty());
    EXPECT_FALSE(exists("libplanted.so"));
    EXPECT_FALSE(exists("LibQuillon.so"));
    EXPECT_FALSE(exists(".hidden.so"));
    EXPECT_TRUE(QFileInfo(folder + "/plugins.so").isDir());
}

TEST_F(InstalledFilesTest, WrongChecksumsAreReportedAndKept)
{
    lib("liba.so", "aaa");
    lib("libb.so", "bbb");
    lib("libc.so", "ccc");
    // libb.so has one right and one wrong line and still fails, but is named once. libc.so matches
    // and stays out of the message.
    list("liba.so|" + crc("aaa").toLower()
         + "\r\n" // lower-case hex fails
           "libb.so|"
         + crc("bbb")
         + "\r\nlibb.so|00000000\r\n" // one of two lines wrong
           "libc.so|"
         + crc("ccc") + "\r\n");
    EXPECT_FALSE(check());
    ASSERT_EQ(fake.shownOf("error").size(), 1);
    const QString f = QDir::toNativeSeparators(folder);
    EXPECT_EQ(fake.shown[0].text, "發生錯誤，檔案來源有問題:\r\n" + f + "/liba.so\r\n" + f + "/libb.so\r\n請重新安裝ORV");
    EXPECT_EQ(fake.shown[0].caption, "系統異常例外");
    EXPECT_TRUE(exists("liba.so"));
}

TEST_F(InstalledFilesTest, AnUnlistedLibraryThatCannotBeDeletedFails)
{
    lib("libstuck.so");
    lib("libgone.so");
    // With an empty list both libraries are unlisted, and the stuck one must not keep the other
    // from being deleted.
    list("");
    test::Immutable lock(folder + "/libstuck.so");
    if (!lock.ok()) GTEST_SKIP() << "file system cannot lock files";
    EXPECT_FALSE(check());
    ASSERT_EQ(fake.shownOf("error").size(), 1);
    EXPECT_EQ(fake.shown[0].text,
              "發生錯誤，檔案來源有問題:\r\n" + QDir::toNativeSeparators(folder) + "/libstuck.so\r\n請重新安裝ORV");
    EXPECT_FALSE(exists("libgone.so"));
}

TEST_F(InstalledFilesTest, AFolderWithoutLibrariesPassesAndAMissingListFails)
{
    list("");
    EXPECT_TRUE(check());
    QFile::remove(folder + "/Dlist.dat");
    // A missing list throws, whereas an empty one is accepted.
    EXPECT_THROW(check(), StreamError);
}

} // namespace
} // namespace quillon
