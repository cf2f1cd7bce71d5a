// Sealing into a filesystem too small for the container: the write fails while pieces are
// on their way, the run reports the file it could not write, and the old file stays as it
// was with nothing left beside it. Needs root for its 1 MB tmpfs.
#include "CryptoTestSupport.h"
#include "crypto/SealedFiling.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#if defined(__linux__)
#include <sys/mount.h>
#include <unistd.h>
#endif

using namespace quillon;

namespace {

TEST(ContainerSealFullDisk, AFailedWriteKeepsTheOldFile)
{
#if !defined(__linux__)
    GTEST_SKIP() << "a small filesystem is mounted on Linux only";
#else
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a 1 MB tmpfs needs root";
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkpath(small));
    if (::mount("tmpfs", QFile::encodeName(small).constData(), "tmpfs", 0, "size=1m,mode=0755") != 0)
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    struct Unmount {
        QString path;
        ~Unmount() { ::umount2(QFile::encodeName(path).constData(), MNT_DETACH); }
    } unmount{small};

    QByteArray plain;
    for (int i = 0; plain.size() < (3 << 20); ++i) plain += "12345675|0000001|1|01|" + QByteArray::number(i) + "\r\n";
    const QString in = dir.filePath(QStringLiteral("12345675.C01"));
    ASSERT_TRUE(test::writeBytes(in, plain));
    const QString out = small + QStringLiteral("/sealed.C01");
    ASSERT_TRUE(test::writeBytes(out, "the old file\n"));

    EXPECT_EQ(test::errorOf([&] { encryptFiling(out, in, QStringLiteral("A23456789")); }),
              QStringLiteral("無法寫入檔案 \"%1\".").arg(out));
    EXPECT_EQ(test::readBytes(out), "the old file\n");
    EXPECT_EQ(QDir(small).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("sealed.C01")});
#endif
}

} // namespace
