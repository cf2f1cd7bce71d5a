// Which shared libraries quillon-cli brings in: the commands that only read and check start
// with Qt Core alone; the cipher library comes in for sealed filings, the painting library,
// Qt Gui and qpdf with the commands that paint, from the tool's own folder only.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Runs the command-line tool under a watcher that reports the libraries its process loads, then
// compares that set with what each command is expected to need. On Windows runTraced debugs the
// child, elsewhere it reads the dynamic loader's log; both fill the same TracedRun, so the tests
// are written once on top of kNames. The last two tests work on copies made by copyOfTheTool and
// fill the copy's folder, or leave it bare, to steer which painting library can be found. The tool
// and the sample filings are located through QUILLON_CLI and QUILLON_SOURCE_DIR, and the last test
// also needs QUILLON_PLANTED_PAINT.
struct TracedRun {
    int status = -1;
    QByteArray err;
    QSet<QString> loaded; // file names of every library the process loaded (lower case on Windows)
};

// The libraries by the platform's names.
struct Names {
    // core and paint must match a whole file name; gui, qpdf, printSupport and crypto are matched
    // as beginnings through anyStartsWith, so a version suffix as in libcrypto.so.3 does not
    // matter.
    QString core, paint, gui, qpdf, printSupport, crypto; // file names, or their beginnings
    QString libraryPath;                                    // the loader's search-path variable
};
#ifdef _WIN32
// Filled by position, in the order core, paint, gui, qpdf, printSupport, crypto, libraryPath: a
// field added to Names needs its value at the same place in both tables. These names are lower
// case because runTraced lowers what it records on Windows.
const Names kNames{"qt6core.dll", "libquillon-cli-paint.dll", "qt6gui.dll", "qpdf", "qt6printsupport.dll", "libcrypto-",
                   "PATH"};
#else
const Names kNames{"libQt6Core.so.6", "libquillon-cli-paint.so", "libQt6Gui.so", "libqpdf.so", "libQt6PrintSupport.so",
                   "libcrypto.so", "LD_LIBRARY_PATH"};
#endif
// Has to stay below kNames: within one source file, globals like these are initialised in the
// order they are written.
const QString kPaintLibrary = kNames.paint;

// A path as the platform's user writes it.
QString native(const QString& path)
{
    // The path need not exist: absoluteFilePath only completes it from the current folder, so
    // names of files still to be written work too.
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString sample(const char* kind)
{
    return native(qEnvironmentVariable("QUILLON_SOURCE_DIR") + QStringLiteral("/samples/") + QLatin1String(kind)
                  + QStringLiteral("/76397250.C01"));
}

QProcessEnvironment environmentWith(const QStringList& extraEnv)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Cuts at the first '=' only: "A=b=c" gives the name A and the value "b=c", so a value may
    // contain the sign itself. A variable the system environment already has is replaced.
    for (const QString& kv : extraEnv) env.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
    return env;
}

#ifdef _WIN32
// The system's own account: the test starts the tool as its debugger, which Windows tells of
// every library the process maps, at start and later.
QString quoted(const QString& arg)
{
    // Backslashes alone need no quoting, as they are special only before a quote. An empty
    // argument does need it, or it would vanish from the command line.
    if (!arg.isEmpty() && !arg.contains(QRegularExpression(QStringLiteral("[ \t\"]")))) return arg;
    QString out = QStringLiteral("\"");
    int slashes = 0;
    for (const QChar c : arg) {
        if (c == QLatin1Char('\\')) {
            ++slashes;
            continue;
        }
        // Backslashes are held back until the next character is known. Before a quote they are
        // doubled and one more escapes the quote, so two backslashes and a quote become five
        // backslashes and the quote; before any other character their number stays as it was.
        out += QString(c == QLatin1Char('"') ? slashes * 2 + 1 : slashes, QLatin1Char('\\')) + c;
        slashes = 0;
    }
    // Backslashes at the end come to stand before the closing quote and are doubled, or the last
    // one would escape it and the next argument would run into this one.
    return out + QString(slashes * 2, QLatin1Char('\\')) + QLatin1Char('"');
}

// The child's standard streams are files, not pipes: this thread is busy in the debug loop and
// could not empty a pipe the tool had filled. The status stays -1 when the process does not start
// or goes silent for too long.
TracedRun runTraced(const QString& program, const QStringList& args, const QStringList& extraEnv = {},
                    const QByteArray& input = {})
{
    TracedRun run;
    QTemporaryDir io;
    const QString in = io.filePath(QStringLiteral("in")), err = io.filePath(QStringLiteral("err"));
    {
        QFile f(in);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(input);
    }
    // The handles must be inheritable themselves, besides the TRUE given to CreateProcessW, or the
    // child gets no standard streams.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const auto open = [&](const QString& path, DWORD access, DWORD disposition) {
        return CreateFileW(reinterpret_cast<const wchar_t*>(native(path).utf16()), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE hIn = open(in, GENERIC_READ, OPEN_EXISTING), hOut = open(io.filePath(QStringLiteral("out")), GENERIC_WRITE, CREATE_ALWAYS),
           hErr = open(err, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = hIn;
    si.hStdOutput = hOut;
    si.hStdError = hErr;
    QString command = quoted(native(program));
    for (const QString& arg : args) command += QLatin1Char(' ') + quoted(arg);
    // CreateProcessW may write into its command line, so it gets a buffer that can be changed.
    std::wstring line = command.toStdWString();
    std::wstring block;
    // The environment block is a row of name=value strings, each ended by a NUL, with one more NUL
    // closing the whole. Its wide characters are why CREATE_UNICODE_ENVIRONMENT is passed below.
    for (const QString& kv : environmentWith(extraEnv).toStringList()) block += kv.toStdWString() + L'\0';
    block += L'\0';
    PROCESS_INFORMATION pi{};
    const bool started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                        DEBUG_ONLY_THIS_PROCESS | CREATE_UNICODE_ENVIRONMENT, block.data(), nullptr, &si, &pi);
    CloseHandle(hIn);
    CloseHandle(hOut);
    CloseHandle(hErr);
    EXPECT_TRUE(started) << command.toStdString();
    if (!started) return run;
    bool firstBreak = true;
    for (bool running = true; running;) {
        DEBUG_EVENT ev{};
        // The limit holds for each wait, not for the whole run: 120 seconds without a single event
        // count as hung.
        if (!WaitForDebugEvent(&ev, 120000)) {
            ADD_FAILURE() << "no end of " << command.toStdString();
            TerminateProcess(pi.hProcess, 1);
            break;
        }
        // DBG_CONTINUE marks an exception as dealt with. The tool's own exceptions must go back
        // unhandled, or its handlers would never see them and it would behave differently than
        // without a debugger.
        DWORD how = DBG_CONTINUE;
        switch (ev.dwDebugEventCode) {
        case CREATE_PROCESS_DEBUG_EVENT:
            // The file handles that come with the process and library events belong to the
            // debugger, which has to close them.
            if (ev.u.CreateProcessInfo.hFile) CloseHandle(ev.u.CreateProcessInfo.hFile);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            if (HANDLE file = ev.u.LoadDll.hFile) {
                wchar_t name[MAX_PATH * 4];
                // The event carries an open file, so the name is asked of the handle. A result of
                // 0 is a failure and one as large as the buffer means the name did not fit; such a
                // library is not recorded.
                const DWORD n = GetFinalPathNameByHandleW(file, name, DWORD(std::size(name)), 0);
                if (n > 0 && n < std::size(name)) {
                    const QString path = QString::fromWCharArray(name, int(n));
                    run.loaded.insert(path.section(QLatin1Char('\\'), -1).toLower());
                }
                CloseHandle(file);
            }
            break;
        case EXCEPTION_DEBUG_EVENT:
            // The system's breakpoint once at start; everything else is the tool's to handle.
            if (firstBreak && ev.u.Exception.ExceptionRecord.ExceptionCode == EXCEPTION_BREAKPOINT) firstBreak = false;
            else how = DBG_EXCEPTION_NOT_HANDLED;
            break;
        case EXIT_PROCESS_DEBUG_EVENT:
            run.status = int(ev.u.ExitProcess.dwExitCode);
            running = false;
            break;
        default:
            break;
        }
        // The process stands still after each event until this call, the exit event included, so
        // no case may leave the loop before it.
        ContinueDebugEvent(ev.dwProcessId, ev.dwThreadId, how);
    }
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // Read once the process has ended, so that all of its error output is in the file.
    QFile f(err);
    if (f.open(QIODevice::ReadOnly)) run.err = f.readAll();
    // With an empty set, the tests' checks that a library was not loaded would pass without
    // proving anything.
    EXPECT_FALSE(run.loaded.isEmpty()) << "the system told of no library";
    return run;
}
#else
// The loader's own account (LD_DEBUG=libs), written to files of its own so that it neither
// mixes with the tool's standard error nor misses a library opened at run time.
TracedRun runTraced(const QString& program, const QStringList& args, const QStringList& extraEnv = {},
                    const QByteArray& input = {})
{
    QTemporaryDir trace;
    QProcess p;
    QProcessEnvironment env = environmentWith(extraEnv);
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
    // The loader adds the process number to this name, as in ld.1234, and writes one file per
    // process, so the whole folder is read afterwards.
    env.insert(QStringLiteral("LD_DEBUG_OUTPUT"), trace.filePath(QStringLiteral("ld")));
    p.setProcessEnvironment(env);
    p.start(program, args);
    EXPECT_TRUE(p.waitForStarted());
    if (!input.isEmpty()) p.write(input);
    // The tool sees the end of its input here; a command reading standard input would otherwise
    // wait for more.
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(120000));
    TracedRun run{p.exitCode(), p.readAllStandardError(), {}};
    // The loader writes this line when it runs a library's start-up code, so paths it merely
    // searched do not count. From "calling init: /usr/lib/libqpdf.so.29" the set gets
    // libqpdf.so.29.
    static const QRegularExpression init(QStringLiteral("calling init: (\\S+)"));
    for (const QString& name : QDir(trace.path()).entryList(QDir::Files)) {
        QFile f(trace.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromLocal8Bit(f.readAll());
        for (auto m = init.globalMatch(text); m.hasNext();) run.loaded.insert(QFileInfo(m.next().captured(1)).fileName());
    }
    EXPECT_FALSE(run.loaded.isEmpty()) << "the loader wrote no account";
    return run;
}
#endif

// The loader's search path with `folder` in it: replacing it on Linux, first on Windows,
// where the system's libraries are found through it too.
QString libraryPathWith(const QString& folder)
{
#ifdef _WIN32
    return kNames.libraryPath + QLatin1Char('=') + native(folder) + QLatin1Char(';') + qEnvironmentVariable("PATH");
#else
    return kNames.libraryPath + QLatin1Char('=') + folder;
#endif
}

bool anyStartsWith(const QSet<QString>& names, const QString& prefix)
{
    for (const QString& n : names) {
        if (n.startsWith(prefix)) return true;
    }
    return false;
}

// A copy of the tool in a folder of its own, with the data files beside it and, when given,
// a file in the painting library's place.
QString copyOfTheTool(const QTemporaryDir& dir, const QByteArray* library)
{
    // The painting library is not copied along. With a null library its place stays empty,
    // otherwise the given bytes are written there, so the caller chooses between a missing and a
    // broken one.
    const QString cli = qEnvironmentVariable("QUILLON_CLI");
    const QDir from = QFileInfo(cli).absoluteDir();
    const QString copy = dir.filePath(QFileInfo(cli).fileName());
    EXPECT_TRUE(QFile::copy(cli, copy));
    for (const QString& data : from.entryList({QStringLiteral("*.dat")}, QDir::Files))
        QFile::copy(from.filePath(data), dir.filePath(data));
    if (library) {
        QFile f(dir.filePath(kPaintLibrary));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(*library);
    }
    return copy;
}

} // namespace

// The status is 1 where the filing has errors, whether or not the command paints. The clean filing
// with --error-pdf counts as painting although it has no errors to list: the option itself brings
// the libraries in.
TEST(CliLibraries, OnlyTheCommandsThatPaintLoadGuiAndQpdf)
{
    QTemporaryDir out;
    const struct {
        QStringList args;
        int status;
        bool paints;
    } cases[] = {
        {{"verify", sample("clean")}, 0, false},
        {{"verify", "--json", sample("rule-errors")}, 1, false},
        {{"verify", "--save-text", out.filePath("list.txt"), sample("rule-errors")}, 1, false},
        {{"--version"}, 0, false},
        {{"verify", "--error-pdf", out.path(), sample("rule-errors")}, 1, true},
        {{"verify", "--error-pdf=" + out.path(), sample("clean")}, 0, true},
        {{"forms", sample("clean"), "--label", "--pdf", out.filePath("label.pdf")}, 0, true},
    };
    for (const auto& c : cases) {
        const std::string what = c.args.join(' ').toStdString();
        const TracedRun r = runTraced(qEnvironmentVariable("QUILLON_CLI"), c.args);
        EXPECT_EQ(r.status, c.status) << what << r.err.toStdString();
        EXPECT_TRUE(r.loaded.contains(kNames.core)) << what;
        EXPECT_EQ(r.loaded.contains(kPaintLibrary), c.paints) << what;
        EXPECT_EQ(anyStartsWith(r.loaded, kNames.gui), c.paints) << what;
        EXPECT_EQ(anyStartsWith(r.loaded, kNames.qpdf), c.paints) << what;
        // One-sided, unlike the checks before it: a painting command may load print support or
        // not, but the others must not.
        EXPECT_FALSE(anyStartsWith(r.loaded, kNames.printSupport) && !c.paints) << what;
    }
}

// Every case gets the VAN on standard input, needed or not, so only the command and the filings
// can make the difference. One sealed file in a batch is enough to need the ciphers, and so is
// encrypting a plain one.
TEST(CliLibraries, TheCipherLibraryComesInOnlyForSealedFilings)
{
    QTemporaryDir out;
    const QByteArray van = "987654321\n";
    const struct {
        QStringList args;
        int status;
        bool ciphers;
    } cases[] = {
        {{"verify", sample("clean")}, 0, false},
        {{"verify", "--json", "--van-stdin", sample("rule-errors"), sample("fatal")}, 1, false},
        {{"--version"}, 0, false},
        {{"verify", "--van-stdin", sample("sealed-aes")}, 0, true},
        {{"verify", "--json", "--van-stdin", sample("clean"), sample("sealed-legacy")}, 0, true},
        {{"decrypt", "--van-stdin", sample("sealed-aes"), out.filePath("open.C01")}, 0, true},
        {{"encrypt", "--van-stdin", sample("clean"), out.filePath("sealed.C01")}, 0, true},
    };
    for (const auto& c : cases) {
        const std::string what = c.args.join(' ').toStdString();
        const TracedRun r = runTraced(qEnvironmentVariable("QUILLON_CLI"), c.args, {}, van);
        EXPECT_EQ(r.status, c.status) << what << r.err.toStdString();
        EXPECT_EQ(anyStartsWith(r.loaded, kNames.crypto), c.ciphers) << what;
    }
}

TEST(CliLibraries, WithoutItsPaintingLibraryTheToolStillVerifiesAndSaysWhatIsMissing)
{
    // The real library on the search paths and in the working folder must not stand in for
    // the one beside the executable.
    const QString realFolder = QFileInfo(qEnvironmentVariable("QUILLON_CLI")).absolutePath();
    const QByteArray garbage("not a shared object\n");
    const struct {
        // Null leaves the library's place empty; the garbage bytes make a file that exists but
        // that the loader rejects. Each has a message of its own.
        const QByteArray* library;
        const char* says;
    } cases[] = {{nullptr, "is missing (forms and --error-pdf need it)"}, {&garbage, "could not be loaded"}};
    for (const auto& c : cases) {
        QTemporaryDir dir, out;
        const QString copy = copyOfTheTool(dir, c.library);
        // The temporary folder may itself be reached through a link, while the message is expected
        // to show the resolved path.
        const QString expectedPath = native(QFileInfo(dir.path()).canonicalFilePath() + QLatin1Char('/') + kPaintLibrary);
        const QStringList env{libraryPathWith(realFolder)};

        for (const QStringList& args : {QStringList{"forms", sample("clean"), "--all", "--pdf", out.filePath("f.pdf")},
                                        QStringList{"verify", "--error-pdf", out.path(), sample("rule-errors")}}) {
            QProcess p;
            p.setProcessEnvironment(environmentWith(env));
            p.setWorkingDirectory(realFolder);
            p.start(copy, args);
            ASSERT_TRUE(p.waitForFinished(60000));
            const QByteArray err = p.readAllStandardError();
            EXPECT_EQ(p.exitCode(), 3) << err.toStdString();
            // The blank after the path marks its end, so a longer file name would not pass.
            EXPECT_TRUE(err.startsWith("quillon-cli: cannot paint: " + expectedPath.toLocal8Bit() + ' ')) << err.toStdString();
            EXPECT_TRUE(err.contains(c.says)) << err.toStdString();
            EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
            EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
            EXPECT_TRUE(QDir(out.path()).isEmpty()) << "nothing written";
        }

        // The same copy must still verify, which shows that the library's absence or damage
        // matters only to commands that paint.
        const TracedRun verify = runTraced(copy, {"verify", sample("clean")}, env);
        EXPECT_EQ(verify.status, 0) << verify.err.toStdString();
        EXPECT_FALSE(verify.loaded.contains(kPaintLibrary));
    }
}

TEST(CliLibraries, ThePaintingLibraryIsLoadedByItsFullPathOnly)
{
#ifdef _WIN32
    // Windows' loader looks for a name in the working folder and along PATH, where a library
    // of the painting library's name is planted; the copy of the tool has none beside it.
    QTemporaryDir dir, out, planted;
    const QString copy = copyOfTheTool(dir, nullptr);
    // Without the planted file the marker could never appear and the test would pass for nothing,
    // hence ASSERT.
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("QUILLON_PLANTED_PAINT"), planted.filePath(kPaintLibrary)));
    // The planted library is told this path through QUILLON_PLANTED_MARKER, and a file found there
    // afterwards counts as proof that its code ran inside the tool.
    const QString marker = out.filePath("loaded");
    QProcess p;
    p.setProcessEnvironment(environmentWith({libraryPathWith(planted.path()), "QUILLON_PLANTED_MARKER=" + marker}));
    p.setWorkingDirectory(planted.path());
    p.start(copy, {"forms", sample("clean"), "--label", "--pdf", out.filePath("label.pdf")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QByteArray err = p.readAllStandardError();
    EXPECT_EQ(p.exitCode(), 3) << err.toStdString();
    EXPECT_TRUE(err.contains("is missing")) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(marker)) << "a library from the working folder or PATH ran inside the tool";
    EXPECT_FALSE(QFileInfo::exists(out.filePath("label.pdf")));
#else
    // The real library beside a copy of the tool, and one of the same name in every hardware
    // sub-folder the system's loader knows.
    QTemporaryDir dir, out;
    const QString copy = copyOfTheTool(dir, nullptr);
    const QString realFolder = QFileInfo(qEnvironmentVariable("QUILLON_CLI")).absolutePath();
    ASSERT_TRUE(QFile::copy(realFolder + "/" + kPaintLibrary, dir.filePath(kPaintLibrary)));
    for (const char* sub :
         {"haswell", "x86_64", "tls", "avx512_1", "glibc-hwcaps/x86-64-v2", "glibc-hwcaps/x86-64-v3", "glibc-hwcaps/x86-64-v4"}) {
        // Some of the sub-folders are two levels deep, such as glibc-hwcaps/x86-64-v2, so the
        // parents have to be made as well.
        QDir().mkpath(dir.filePath(sub));
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("QUILLON_PLANTED_PAINT"), dir.filePath(sub) + "/" + kPaintLibrary)) << sub;
    }
    const QString marker = out.filePath("loaded");
    QProcess p;
    QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
    pe.insert(QStringLiteral("QUILLON_PLANTED_MARKER"), marker);
    pe.insert(QStringLiteral("XDG_RUNTIME_DIR"), out.path());
    p.setProcessEnvironment(pe);
    p.start(copy, {"forms", sample("clean"), "--label", "--pdf", out.filePath("label.pdf")});
    ASSERT_TRUE(p.waitForFinished(60000));
    // Unlike on Windows, the real library lies beside the copy here, so the command must succeed
    // and write its PDF while the marker stays absent.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(marker)) << "a library from a hardware sub-folder ran inside the tool";
    EXPECT_TRUE(QFileInfo::exists(out.filePath("label.pdf")));
#endif
}
