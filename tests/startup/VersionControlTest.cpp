/*
 * Checks the version numbers read from executables: a fresh object describes the running program,
 * and SetFileName switches it to another file and back. The numbers follow the current file name,
 * so a switch must replace the old ones. Setting the name it already has must not cause another
 * read.
 */
#include "startup/Folders.h"
#include "startup/VersionControl.h"

#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(VersionControl, ReadsTheRunningProgramsNumbersByDefault)
{
    TVersionControl v;
    EXPECT_EQ(v.FileName(), RunningExecutablePath());
    EXPECT_EQ(v.FileVersionMajor(), 115);
    EXPECT_EQ(v.FileVersionMinor(), 0);
    EXPECT_EQ(v.FileVersionRelease(), 115);
    EXPECT_EQ(v.FileVersionBuild(), 415);
    EXPECT_EQ(v.ProductVersionMajor(), 115);
    EXPECT_EQ(v.ProductVersionMinor(), 0);
    EXPECT_EQ(v.ProductVersionRelease(), 115);
    EXPECT_EQ(v.ProductVersionBuild(), 415);
    // Valid indexes are 0 to 3. One past either end, 4 or -1, gives 0 instead of failing.
    EXPECT_EQ(v.FileVersion(4), 0);
    EXPECT_EQ(v.ProductVersion(-1), 0);
}

TEST(VersionControl, AnotherFileReadsZerosAndSwitchingBackRestores)
{
    QTemporaryDir dir;
    const QString other = dir.filePath("other.exe");
    // Two bytes are enough for a file that exists but holds no version data.
    ASSERT_TRUE(test::WriteBytes(other, "MZ"));
    TVersionControl v;
    v.SetFileName(other);
    EXPECT_FALSE(v.HasVersionInfo());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v.FileVersion(i), 0);
        EXPECT_EQ(v.ProductVersion(i), 0);
    }
    // A missing file also reads as zeros, with no exception, and must not stop the later switch
    // back to the running program.
    v.SetFileName(dir.filePath("missing"));
    EXPECT_EQ(v.FileVersionMajor(), 0);
    v.SetFileName(RunningExecutablePath());
    EXPECT_EQ(v.FileVersionBuild(), 415);
}

TEST(VersionControl, SettingTheSameNameReadsNothingAgain)
{
    TVersionControl v;
    // The count is taken after construction because the constructor may already have read the
    // file.
    const int reads = v.ReadCount();
    v.SetFileName(v.FileName());
    EXPECT_EQ(v.ReadCount(), reads);
}

} // namespace
} // namespace quillon
