/*
 * Checks that an output file appears under its name whole or not at all. The tests plant something
 * at the name (an old file, a link, a folder, a pipe), write through writeOutputFile, OutputFile
 * or moveIntoPlace, then read back the content, the mode and the folder's list. That list is
 * compared in full, so temporary files left behind are noticed. What counts as a link and which
 * names are devices differs by system, so some cases are built for one side only.
 */
#include "platform/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#if !defined(Q_OS_WIN)
#include <sys/stat.h>
#endif

namespace quillon {
namespace {

// A file that cannot be opened gives a marker text, so a missing file is not mistaken for an empty
// one in a comparison.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

#if !defined(Q_OS_WIN)
// Reads the permission bits of the name itself without following a link; 0 means that the entry
// could not be read.
unsigned modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
}
#endif

// Asks for system entries as well, since Qt lists pipes and dangling links only then. Sorting by
// name gives the fixed order the comparisons rely on.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(OutputFile, ReplacesWhatIsAtTheNameAndNeverFollowsALink)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("target"), out = dir.filePath("out");
    ASSERT_TRUE(write(target, "keep me"));
    const struct {
        const char* name;
        std::function<void()> plant;
    } cases[] = {
        {"nothing there", [] {}},
        {"an older file", [&] { ASSERT_TRUE(write(out, "old")); }},
#if !defined(Q_OS_WIN) // QFile::link makes a shortcut file there, no link
        {"a link to another file", [&] { ASSERT_TRUE(QFile::link(target, out)); }},
        {"a dangling link", [&] { ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), out)); }},
#endif
    };
    for (const auto& c : cases) {
        // Clears the result of the case before. QFile::remove takes away a link itself, so the
        // target stays for the next round.
        QFile::remove(out);
        c.plant();
        EXPECT_TRUE(writeOutputFile(out, "new")) << c.name;
        EXPECT_FALSE(QFileInfo(out).isSymLink()) << c.name;
        EXPECT_EQ(readAll(out), "new") << c.name;
        EXPECT_EQ(readAll(target), "keep me") << c.name;
        // For the dangling link: writing through it would have created "nowhere".
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("nowhere"))) << c.name;
        EXPECT_EQ(entries(dir.path()), (QStringList{"out", "target"})) << c.name;
    }
}

#if defined(Q_OS_WIN)
TEST(OutputFile, ADeviceOrFolderAtTheNameIsNoOutput)
{
    QTemporaryDir dir;
    // The names of devices are devices in every folder there.
    for (const char* device : {"NUL", "CON", "COM1"}) EXPECT_FALSE(writeOutputFile(dir.filePath(device), "x")) << device;
    EXPECT_FALSE(writeOutputFile(dir.path(), "x")) << "a folder";
    EXPECT_EQ(entries(dir.path()), QStringList{});
}
#else
// By default the new file takes over the old one's mode, here 0640. Asking for OwnerOnly overrides
// that and gives 0600, although the replaced file was readable by its group.
TEST(OutputFile, TakesTheModeOfTheFileItReplacesOrTheOwnersOnly)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out");
    ASSERT_TRUE(write(out, "old"));
    ::chmod(QFile::encodeName(out).constData(), 0640);
    ASSERT_TRUE(writeOutputFile(out, "new"));
    EXPECT_EQ(modeOf(out), 0640u);
    ASSERT_TRUE(writeOutputFile(out, "secret", OutputFile::Access::OwnerOnly));
    EXPECT_EQ(modeOf(out), 0600u);
}

TEST(OutputFile, ADeviceOrFifoAtTheNameIsNoOutput)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo");
    // Opening a pipe for writing waits for a reader by default, and there is none here, so the
    // refusal has to come from looking at the entry first.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(writeOutputFile(fifo, "x"));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_FALSE(writeOutputFile(dir.path(), "x")) << "a folder";
    EXPECT_EQ(entries(dir.path()), QStringList{"fifo"});
    // Nor a link to one, or to an open file of the process's own.
    for (const QString& to : {fifo, QStringLiteral("/dev/null"), QStringLiteral("/proc/self/fd/1"), dir.path()}) {
        const QString link = dir.filePath("link");
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(to, link));
        EXPECT_FALSE(writeOutputFile(link, "x")) << to.toStdString();
        // The refused link is still there, so the refusal came before anything was replaced. A
        // link to a regular file, in contrast, is replaced in the earlier test.
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << to.toStdString();
        QFile::remove(link);
    }
    // Nor does a file written by another hand move onto it.
    ASSERT_TRUE(write(dir.filePath("written"), "pdf"));
    EXPECT_FALSE(moveIntoPlace(dir.filePath("written"), fifo));
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // The same source now moves to a free name, which also shows that the refused move left it
    // intact.
    EXPECT_TRUE(moveIntoPlace(dir.filePath("written"), dir.filePath("out")));
    EXPECT_EQ(readAll(dir.filePath("out")), "pdf");
}
#endif

TEST(OutputFile, NothingIsLeftWhenTheOutputIsNotCommitted)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out");
    ASSERT_TRUE(write(out, "old"));
    {
        // The inner block ends the object's life without a commit. Its destructor must then drop
        // the half-written data, leaving the old content and no second entry in the folder.
        OutputFile file(out);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("half"));
    }
    EXPECT_EQ(readAll(out), "old");
    EXPECT_EQ(entries(dir.path()), QStringList{"out"});
    // A folder that cannot take the new file: nothing is written, the old file stays.
    EXPECT_FALSE(writeOutputFile(dir.filePath("missing/out"), "x"));
}

} // namespace
} // namespace quillon
