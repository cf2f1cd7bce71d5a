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

namespace {

struct TracedRun {
    int status = -1;
    QByteArray err;
    QSet<QString> loaded; // file names of every object the dynamic loader initialised
};

QString sample(const char* kind)
{
    return qEnvironmentVariable("QUILLON_SOURCE_DIR") + QStringLiteral("/samples/") + QLatin1String(kind)
           + QStringLiteral("/76397250.C01");
}

// The loader's own account (LD_DEBUG=libs), written to files of its own so that it neither
// mixes with the tool's standard error nor misses a library opened at run time.
TracedRun runTraced(const QString& program, const QStringList& args, const QStringList& extraEnv = {},
                    const QByteArray& input = {})
{
    QTemporaryDir trace;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
    env.insert(QStringLiteral("LD_DEBUG_OUTPUT"), trace.filePath(QStringLiteral("ld")));
    for (const QString& kv : extraEnv) env.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(env);
    p.start(program, args);
    EXPECT_TRUE(p.waitForStarted());
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(120000));
    TracedRun run{p.exitCode(), p.readAllStandardError(), {}};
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

bool anyStartsWith(const QSet<QString>& names, const QString& prefix)
{
    for (const QString& n : names) {
        if (n.startsWith(prefix)) return true;
    }
    return false;
}

const QString kPaintLibrary = QStringLiteral("libquillon-cli-paint.so");

// A copy of the tool in a folder of its own, with the data files beside it and, when given,
// a file in the painting library's place.
QString copyOfTheTool(const QTemporaryDir& dir, const QByteArray* library)
{
    const QString cli = qEnvironmentVariable("QUILLON_CLI");
    const QDir from = QFileInfo(cli).absoluteDir();
    const QString copy = dir.filePath(QStringLiteral("quillon-cli"));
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
        EXPECT_TRUE(r.loaded.contains(QStringLiteral("libQt6Core.so.6"))) << what;
        EXPECT_EQ(r.loaded.contains(kPaintLibrary), c.paints) << what;
        EXPECT_EQ(anyStartsWith(r.loaded, QStringLiteral("libQt6Gui.so")), c.paints) << what;
        EXPECT_EQ(anyStartsWith(r.loaded, QStringLiteral("libqpdf.so")), c.paints) << what;
        EXPECT_FALSE(anyStartsWith(r.loaded, QStringLiteral("libQt6PrintSupport.so")) && !c.paints) << what;
    }
}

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
        EXPECT_EQ(anyStartsWith(r.loaded, QStringLiteral("libcrypto.so")), c.ciphers) << what;
    }
}

TEST(CliLibraries, WithoutItsPaintingLibraryTheToolStillVerifiesAndSaysWhatIsMissing)
{
    // The real library on the search paths and in the working folder must not stand in for
    // the one beside the executable.
    const QString realFolder = QFileInfo(qEnvironmentVariable("QUILLON_CLI")).absolutePath();
    const QByteArray garbage("not a shared object\n");
    const struct {
        const QByteArray* library;
        const char* says;
    } cases[] = {{nullptr, "is missing (forms and --error-pdf need it)"}, {&garbage, "could not be loaded"}};
    for (const auto& c : cases) {
        QTemporaryDir dir, out;
        const QString copy = copyOfTheTool(dir, c.library);
        const QString expectedPath = QFileInfo(dir.path()).canonicalFilePath() + QLatin1Char('/') + kPaintLibrary;
        const QStringList env{QStringLiteral("LD_LIBRARY_PATH=") + realFolder};

        for (const QStringList& args : {QStringList{"forms", sample("clean"), "--all", "--pdf", out.filePath("f.pdf")},
                                        QStringList{"verify", "--error-pdf", out.path(), sample("rule-errors")}}) {
            QProcess p;
            QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
            pe.insert(QStringLiteral("LD_LIBRARY_PATH"), realFolder);
            p.setProcessEnvironment(pe);
            p.setWorkingDirectory(realFolder);
            p.start(copy, args);
            ASSERT_TRUE(p.waitForFinished(60000));
            const QByteArray err = p.readAllStandardError();
            EXPECT_EQ(p.exitCode(), 3) << err.toStdString();
            EXPECT_TRUE(err.startsWith("quillon-cli: cannot paint: " + expectedPath.toLocal8Bit() + ' ')) << err.toStdString();
            EXPECT_TRUE(err.contains(c.says)) << err.toStdString();
            EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
            EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
            EXPECT_TRUE(QDir(out.path()).isEmpty()) << "nothing written";
        }

        const TracedRun verify = runTraced(copy, {"verify", sample("clean")}, env);
        EXPECT_EQ(verify.status, 0) << verify.err.toStdString();
        EXPECT_FALSE(verify.loaded.contains(kPaintLibrary));
    }
}

TEST(CliLibraries, ThePaintingLibraryIsLoadedByItsFullPathOnly)
{
    // The real library beside a copy of the tool, and one of the same name in every hardware
    // sub-folder the system's loader knows.
    QTemporaryDir dir, out;
    const QString copy = copyOfTheTool(dir, nullptr);
    const QString realFolder = QFileInfo(qEnvironmentVariable("QUILLON_CLI")).absolutePath();
    ASSERT_TRUE(QFile::copy(realFolder + "/" + kPaintLibrary, dir.filePath(kPaintLibrary)));
    for (const char* sub :
         {"haswell", "x86_64", "tls", "avx512_1", "glibc-hwcaps/x86-64-v2", "glibc-hwcaps/x86-64-v3", "glibc-hwcaps/x86-64-v4"}) {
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
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(marker)) << "a library from a hardware sub-folder ran inside the tool";
    EXPECT_TRUE(QFileInfo::exists(out.filePath("label.pdf")));
}
