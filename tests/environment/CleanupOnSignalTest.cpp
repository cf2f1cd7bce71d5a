#include "environment/CleanupOnSignal.h"
#include "environment/StagingFolder.h"

#include "support/ProgramTree.h"
#include "support/TestFiles.h"

#include <QDir>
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
