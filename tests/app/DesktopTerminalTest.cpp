// The desktop program where no window can be opened: --version and --help answer on the
// terminal, a missing or unreachable display is one line and status 1, and a per-user copy
// whose installed program is gone says so. On Windows, which always has a desktop, it is a
// windows program that answers --version and --help on its standard output.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

struct ProgramRun {
    int status = -1;
    bool crashed = false;
    QByteArray out;
    QByteArray err;
};

const QByteArray kNoDisplay = "quillon: no display: run it in a desktop session or set DISPLAY\n";

// The program run with `set` added to, and `unset` taken from, the test's environment.
ProgramRun quillon(const QStringList& args, const QHash<QString, QString>& set = {}, const QStringList& unset = {},
            const QString& program = qEnvironmentVariable("QUILLON_GUI"))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : unset) env.remove(name);
    for (auto it = set.begin(); it != set.end(); ++it) env.insert(it.key(), it.value());
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    EXPECT_TRUE(p.waitForStarted());
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), p.exitStatus() == QProcess::CrashExit, p.readAllStandardOutput(), p.readAllStandardError()};
}

const QStringList kNoWindowSystem{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

} // namespace

TEST(DesktopTerminal, VersionAndHelpAnswerWithoutADisplay)
{
    const struct {
        const char* arg;
        const char* starts;
    } cases[] = {{"--version", "Quillon " QUILLON_VERSION_TEXT "\nfile version " QUILLON_VERSION_TEXT "\n"},
                 {"-V", "Quillon " QUILLON_VERSION_TEXT "\n"},
#ifdef _WIN32
                 {"--help", "usage: Quillon.exe [--version | --help]\n"},
                 {"-h", "usage: Quillon.exe"}};
#else
                 {"--help", "usage: quillon [--version | --help]\n"},
                 {"-h", "usage: quillon"}};
#endif
    for (const auto& c : cases) {
        const ProgramRun r = quillon({QString::fromLatin1(c.arg)}, {}, kNoWindowSystem);
        EXPECT_EQ(r.status, 0) << c.arg;
        EXPECT_TRUE(r.out.startsWith(c.starts)) << c.arg << ": " << r.out.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << c.arg << ": " << r.err.toStdString();
    }
}

#ifdef _WIN32
// Started from the Start menu or a command prompt, a console program gets a console window of
// its own beside its windows; a windows program gets none.
TEST(DesktopTerminal, IsAWindowsProgramWithoutAConsole)
{
    QFile program(qEnvironmentVariable("QUILLON_GUI"));
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    const QByteArray image = program.read(4096);
    ASSERT_GE(image.size(), qsizetype(sizeof(IMAGE_DOS_HEADER)));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.constData());
    ASSERT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE);
    ASSERT_LE(qsizetype(dos->e_lfanew + sizeof(IMAGE_NT_HEADERS64)), image.size());
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(image.constData() + dos->e_lfanew);
    ASSERT_EQ(nt->Signature, IMAGE_NT_SIGNATURE);
    EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}
#else
// Windows has no display to miss, and the copy its launcher makes names no installed tree
// (its uninstaller removes the copy's program files itself).
TEST(DesktopTerminal, NoDisplayIsOneLineAndStatusOne)
{
    const struct {
        const char* what;
        QHash<QString, QString> set;
    } cases[] = {
        {"no DISPLAY at all", {}},
        // Qt itself finds out that nothing answers there; its abort becomes the same line.
        {"a DISPLAY nothing answers", {{"DISPLAY", ":8642"}}},
    };
    for (const auto& c : cases) {
        const ProgramRun r = quillon({}, c.set, kNoWindowSystem);
        EXPECT_FALSE(r.crashed) << c.what;
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.err, kNoDisplay) << c.what;
        EXPECT_TRUE(r.out.isEmpty()) << c.what;
    }
    // Arguments the program does not know are no reason to skip the check.
    EXPECT_EQ(quillon({"--bogus"}, {}, kNoWindowSystem).err, kNoDisplay);
}

TEST(DesktopTerminal, ACopyWhoseInstalledProgramIsGoneSaysSoAndDoesNotStart)
{
    QTemporaryDir home;
    const QString bin = home.filePath("quillon/KOVA/ORV/BIN");
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("QUILLON_GUI"), bin + "/Quillon"));
    QFile source(home.filePath("quillon/SOURCE"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(home.filePath("usr/lib/quillon").toUtf8() + "\n");
    source.close();

    const ProgramRun gone = quillon({}, {{"QT_QPA_PLATFORM", "offscreen"}}, {}, bin + "/Quillon");
    EXPECT_EQ(gone.status, 1);
    EXPECT_TRUE(gone.err.contains("quillon: the installed program is gone (" + home.filePath("usr/lib/quillon").toUtf8()
                                  + " was removed)"))
        << gone.err.toStdString();
    EXPECT_TRUE(gone.err.contains("rm -rf " + home.filePath("quillon").toUtf8())) << gone.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.filePath("quillon/KOVA/ORV/ActionPV.Log"))) << "the copy started";
}
#endif
