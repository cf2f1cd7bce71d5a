/*
 * Checks the reading of a file's version numbers, which starts with the running executable and
 * follows setFileName.
 */
#include "environment/VersionInfo.h"
#include "environment/FolderLayout.h"

#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(VersionControl, ReadsTheRunningProgramsNumbersByDefault)
{
    VersionInfo v;
    EXPECT_EQ(v.fileName(), runningExecutablePath());
    EXPECT_EQ(v.fileVersionMajor(), 115);
    EXPECT_EQ(v.fileVersionMinor(), 0);
    EXPECT_EQ(v.fileVersionRelease(), 115);
    EXPECT_EQ(v.fileVersionBuild(), 415);
    EXPECT_EQ(v.productVersionMajor(), 115);
    EXPECT_EQ(v.productVersionMinor(), 0);
    EXPECT_EQ(v.productVersionRelease(), 115);
    EXPECT_EQ(v.productVersionBuild(), 415);
    // Valid positions are 0 to 3; an index outside them gives 0 rather than an error.
    EXPECT_EQ(v.fileVersion(4), 0);
    EXPECT_EQ(v.productVersion(-1), 0);
}

TEST(VersionControl, AnotherFileReadsZerosAndSwitchingBackRestores)
{
    QTemporaryDir dir;
    const QString other = dir.filePath("other.exe");
    // Two bytes are enough to exist as a file but hold no version data, so every number has to
    // read as 0.
    ASSERT_TRUE(test::writeBytes(other, "MZ"));
    VersionInfo v;
    v.setFileName(other);
    EXPECT_FALSE(v.hasVersionInfo());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v.fileVersion(i), 0);
        EXPECT_EQ(v.productVersion(i), 0);
    }
    v.setFileName(dir.filePath("missing"));
    EXPECT_EQ(v.fileVersionMajor(), 0);
    v.setFileName(runningExecutablePath());
    EXPECT_EQ(v.fileVersionBuild(), 415);
}

TEST(VersionControl, SettingTheSameNameReadsNothingAgain)
{
    VersionInfo v;
    // Taken after construction, so the reading done there is not counted against the repeated
    // name.
    const int reads = v.readCount();
    v.setFileName(v.fileName());
    EXPECT_EQ(v.readCount(), reads);
}

} // namespace
} // namespace quillon
