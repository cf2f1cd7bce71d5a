// The desktop program ended by a signal, for real: started in a program tree of its own on the
// offscreen platform, with its main window open, then sent the signal.
#include "platform/AnsiCodec.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

namespace {

// The members are built in the order they are declared: base is read from dir and program from
// base, so moving them breaks the paths. dir deletes its whole folder when a Tree goes out of
// scope.
struct Tree {
    QTemporaryDir dir;
    QString base = dir.path() + QStringLiteral("/KOVA/ORV/");
    QString program = base + QStringLiteral("BIN/");

    Tree()
    {
        QDir().mkpath(program);
        QDir().mkpath(base + QStringLiteral("LIB"));
        const QString built = QFileInfo(qEnvironmentVariable("QUILLON_GUI")).absoluteFilePath();
        const QString data = qEnvironmentVariable("QUILLON_DATA_DIR");
        // gtest's ASSERT macros cannot be used in a constructor, so a failed copy is only recorded
        // here and the test goes on.
        EXPECT_TRUE(QFile::copy(built, program + QStringLiteral("Quillon")));
        EXPECT_TRUE(QFile::copy(data + QStringLiteral("/c01.dat"), program + QStringLiteral("c01.dat")));
        QFile list(program + QStringLiteral("Dlist.dat")); // no library to check
        EXPECT_TRUE(list.open(QIODevice::WriteOnly));
        QFile::copy(QStringLiteral("/bin/true"), base + QStringLiteral("LIB/Dederov"));
    }
    QStringList log() const
    {
        // A log that cannot be opened yet reads as an empty list, so the test can poll before the
        // program has written its first line.
        QFile f(base + QStringLiteral("ActionPV.Log"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return quillon::fromAnsi(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

QStringList filesBelow(const QString& folder)
{
    QStringList found;
    // Hidden and system entries count too, but not folders. A folder that does not exist gives an
    // empty list, so a missing Temp passes like an empty one.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) found << it.next();
    return found;
}

} // namespace

TEST(DesktopSignal, TheProgramEndsAsAtANormalQuit)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        Tree tree;
        // Declared after tree and so destroyed first: if an assertion leaves the loop early,
        // QProcess kills the program before its folder is deleted.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), tree.dir.path());
        p.setProcessEnvironment(env);
        p.start(tree.program + QStringLiteral("Quillon"), {QStringLiteral("VurizizUvodove")});
        ASSERT_TRUE(p.waitForStarted());
        // The start is logged, then the version: the main window comes right after.
        const QDateTime deadline = QDateTime::currentDateTime().addSecs(30);
        while (tree.log().size() < 2 && QDateTime::currentDateTime() < deadline) ::usleep(20000);
        ASSERT_GE(tree.log().size(), 2) << "the program did not start";
        ::usleep(300000);
        ::kill(pid_t(p.processId()), signal);
        ASSERT_TRUE(p.waitForFinished(30000)) << "signal " << signal << " did not end the program";
        // QProcess reports CrashExit for a process that died of a signal, so NormalExit means the
        // program handled it and exited by itself.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "signal " << signal << " killed the program";
        EXPECT_EQ(p.exitCode(), 0) << "signal " << signal;
        const QStringList log = tree.log();
        ASSERT_FALSE(log.isEmpty());
        EXPECT_TRUE(log.last().endsWith(QStringLiteral(" 系統結束."))) << "signal " << signal << ": " << log.last().toStdString();
        EXPECT_EQ(filesBelow(tree.base + QStringLiteral("Temp")), QStringList()) << "signal " << signal << ": working files left";
    }
}
