#include "Utf8Conversion.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace {

using quillon::convertFileToUtf8;
using quillon::convertToUtf8;
using quillon::Utf8Outcome;

// "統一編號" in UTF-8 and in code page 950.
const QByteArray kUtf8Text("\xE7\xB5\xB1\xE4\xB8\x80\xE7\xB7\xA8\xE8\x99\x9F\r\n");
// Not valid UTF-8, since 0xB2 cannot start a character there, so these bytes cannot be mistaken
// for the text above.
const QByteArray kAnsiText("\xB2\xCE\xA4\x40\xBD\x73\xB8\xB9\r\n");
const QByteArray kBom("\xEF\xBB\xBF");

struct Case {
    const char* name;
    QByteArray in;
    Utf8Outcome outcome;
    QByteArray out;
};

TEST(Utf8ConversionTest, ContentBecomesUtf8WithoutMark)
{
    // A leading mark settles the encoding: code page 950 bytes after it are refused, though the
    // same bytes without it convert. The cut case keeps B2 CE A4, which ends on the first half of
    // a two-byte character. Refused input yields no bytes at all.
    const Case cases[] = {
        {"plain UTF-8", kUtf8Text, Utf8Outcome::Unchanged, kUtf8Text},
        {"ASCII", "C01,76397250\r\n", Utf8Outcome::Unchanged, "C01,76397250\r\n"},
        {"empty", "", Utf8Outcome::Unchanged, ""},
        {"UTF-8 with mark", kBom + kUtf8Text, Utf8Outcome::BomRemoved, kUtf8Text},
        {"mark twice", kBom + kBom + "A", Utf8Outcome::BomRemoved, "A"},
        {"mark alone", kBom, Utf8Outcome::BomRemoved, ""},
        {"code page 950", kAnsiText, Utf8Outcome::FromAnsi, kUtf8Text},
        {"neither", "\x80\xFF\xFE", Utf8Outcome::NotText, ""},
        {"mark then code page 950", kBom + kAnsiText, Utf8Outcome::NotText, ""},
        {"cut double-byte character", kAnsiText.left(3), Utf8Outcome::NotText, ""},
    };
    for (const Case& c : cases) {
        const auto r = convertToUtf8(c.in);
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        EXPECT_EQ(r.bytes, c.out) << c.name;
    }
}

class Utf8FileTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    // Hidden and system files are listed so that a leftover temporary file would show up. Folders
    // are not, and QDir sorts by name, which gives the expected lists their order.
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
    QTemporaryDir dir;
};

TEST_F(Utf8FileTest, RewritesTheFileInPlace)
{
    ASSERT_TRUE(quillon::test::writeBytes(path("76397250.C01"), kBom + kUtf8Text));
    const auto r = convertFileToUtf8(path("76397250.C01"), path("76397250.C01"));
    EXPECT_EQ(r.outcome, Utf8Outcome::BomRemoved);
    EXPECT_TRUE(r.succeeded());
    EXPECT_TRUE(r.message.contains(path("76397250.C01")));
    EXPECT_EQ(quillon::test::readBytes(path("76397250.C01")), kUtf8Text);
    EXPECT_EQ(entries(), QStringList{"76397250.C01"});
}

TEST_F(Utf8FileTest, ConvertsCodePage950IntoAnotherFile)
{
    ASSERT_TRUE(quillon::test::writeBytes(path("in.C01"), kAnsiText));
    const auto r = convertFileToUtf8(path("in.C01"), path("out.C01"));
    EXPECT_EQ(r.outcome, Utf8Outcome::FromAnsi);
    EXPECT_EQ(quillon::test::readBytes(path("out.C01")), kUtf8Text);
    EXPECT_EQ(quillon::test::readBytes(path("in.C01")), kAnsiText);
}

TEST_F(Utf8FileTest, LeavesTheDestinationAloneWhenNothingCanBeWritten)
{
    ASSERT_TRUE(quillon::test::writeBytes(path("in.C01"), "\x80\xFF"));
    ASSERT_TRUE(quillon::test::writeBytes(path("out.C01"), "old"));
    auto r = convertFileToUtf8(path("in.C01"), path("out.C01"));
    EXPECT_EQ(r.outcome, Utf8Outcome::NotText);
    EXPECT_FALSE(r.succeeded());
    EXPECT_EQ(quillon::test::readBytes(path("out.C01")), "old");

    r = convertFileToUtf8(path("missing.C01"), path("out.C01"));
    EXPECT_EQ(r.outcome, Utf8Outcome::ReadFailed);
    EXPECT_EQ(quillon::test::readBytes(path("out.C01")), "old");

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    ASSERT_TRUE(quillon::test::writeBytes(path("in.C01"), kUtf8Text));
    // The input is good text, so only the write can fail: a file cannot take the place of a
    // folder.
    r = convertFileToUtf8(path("in.C01"), path("folder"));
    EXPECT_EQ(r.outcome, Utf8Outcome::WriteFailed);
    EXPECT_TRUE(QFileInfo(path("folder")).isDir());
    EXPECT_EQ(entries(), (QStringList{"in.C01", "out.C01"}));
}

// A write that fails half-way (here: the file size limit) must not replace the destination.
TEST_F(Utf8FileTest, KeepsTheDestinationWhenTheWriteFailsHalfWay)
{
#ifdef _WIN32
    GTEST_SKIP() << "no file size limit to make a write fail on Windows";
#else
    ASSERT_TRUE(quillon::test::writeBytes(path("in.C01"), kBom + kUtf8Text.repeated(4096)));
    ASSERT_TRUE(quillon::test::writeBytes(path("out.C01"), "old"));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto r = convertFileToUtf8(path("in.C01"), path("out.C01"));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(r.outcome, Utf8Outcome::WriteFailed);
    EXPECT_TRUE(r.message.contains(path("out.C01")));
    EXPECT_EQ(quillon::test::readBytes(path("out.C01")), "old");
    EXPECT_EQ(entries(), (QStringList{"in.C01", "out.C01"}));
#endif
}

} // namespace
