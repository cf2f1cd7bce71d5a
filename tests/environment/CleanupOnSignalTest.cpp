#include "environment/CleanupOnSignal.h"
#include "environment/StagingFolder.h"

#include "support/ProgramTree.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillon;

TEST(CleanupOnSignal, RemovesRegisteredFilesAndTheirFolderButNothingElse)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("stage"), inside = folder + "/page.png", other = dir.filePath("other");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(test::writeBytes(inside, "x"));
    ASSERT_TRUE(test::writeBytes(other, "x"));
    // The folder first, its file after it: the folder must still go.
    const int f = registerCleanup(folder), i = registerCleanup(inside), o = registerCleanup(other);
    unregisterCleanup(o);
    removeRegisteredFiles();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(other)) << "an unregistered file was removed";
    unregisterCleanup(f);
    unregisterCleanup(i);
}

#if defined(Q_OS_LINUX)
// A folder made for this run alone goes with the files in it that were never registered (one
// made a moment before its registration, one a library put there); a folder registered as a
// plain entry keeps such a file, and a link inside is removed, not followed.
TEST(CleanupOnSignal, AFolderOfOurOwnGoesWithEveryFileInIt)
{
    QTemporaryDir dir;
    const QString own = dir.filePath("own"), plain = dir.filePath("plain"), target = dir.filePath("target");
    ASSERT_TRUE(QDir().mkpath(own) && QDir().mkpath(plain));
    for (int n = 0; n < 300; ++n) ASSERT_TRUE(test::writeBytes(own + "/copy" + QString::number(n), "x"));
    ASSERT_TRUE(test::writeBytes(plain + "/copy", "x"));
    ASSERT_TRUE(test::writeBytes(target, "keep"));
    ASSERT_TRUE(QFile::link(target, own + "/link"));
    const int o = registerOwnFolderCleanup(own), p = registerCleanup(plain);
    removeRegisteredFiles();
    EXPECT_FALSE(QFileInfo::exists(own));
    EXPECT_TRUE(QFileInfo::exists(plain + "/copy"));
    EXPECT_EQ(test::readBytes(target), "keep");
    unregisterCleanup(o);
    unregisterCleanup(p);
}
#endif

TEST(StagingFolder, EachExportGetsAPrivateFolderOfItsOwn)
{
    QTemporaryDir dir;
    const QString working = dir.filePath("Temp/");
    {
        StagingFolder a(working), b(working);
        EXPECT_NE(a.path(), b.path());
        EXPECT_TRUE(a.path().startsWith(working + "c01PDF/"));
        EXPECT_EQ(test::posixMode(a.path()), 0700);
        EXPECT_EQ(test::posixMode(working + "c01PDF"), 0700);
        ASSERT_TRUE(test::writeBytes(a.path() + "testPDF_00001.png", "x"));
    }
    EXPECT_FALSE(QFileInfo::exists(working + "c01PDF")) << "the empty parent stays";
}
