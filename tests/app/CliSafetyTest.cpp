// quillon-cli under real conditions: several processes at once, a full filesystem, links
// planted by another user, signals.
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace {

// Drives the command-line tool as separate processes and checks exit status, output and above all
// the files left afterwards. start and finish split a run in two so that several can be under way
// at once, and cli joins them for a single one; the tests that send signals fork the tool
// themselves or use the process number from start. Runs get an XDG_RUNTIME_DIR of the test's own,
// below which the tool keeps its working folder quillon, so tests do not meet each other's files.
// Tests that mount a filesystem or act as a second user need root and skip themselves without it.
const QString kVan = QStringLiteral("987654321");

QString sample(const char* kind)
{
    return qEnvironmentVariable("QUILLON_SOURCE_DIR") + QStringLiteral("/samples/") + QLatin1String(kind)
           + QStringLiteral("/76397250.C01");
}

struct CliRun {
    // A value of -1 is not an exit status of the tool: cliReading gives it for a run it had to
    // kill.
    int status = -1;
    QByteArray out, err;
};

// The caller owns the returned process and hands it to finish once, which waits for it and deletes
// it. The input is written and the channel closed at once, so the tool meets the end of its input
// rather than waiting.
QProcess* start(const QStringList& args, const QString& runtime, const QByteArray& input = {})
{
    auto* p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    p->setProcessEnvironment(env);
    p->start(qEnvironmentVariable("QUILLON_CLI"), args);
    EXPECT_TRUE(p->waitForStarted());
    if (!input.isEmpty()) p->write(input);
    p->closeWriteChannel();
    return p;
}

CliRun finish(QProcess* p)
{
    // While it waits, QProcess goes on collecting both output streams, so a tool with much to say
    // does not block on a full pipe. The output has to be taken before the delete below.
    EXPECT_TRUE(p->waitForFinished(120000));
    CliRun r{p->exitCode(), p->readAllStandardOutput(), p->readAllStandardError()};
    delete p;
    return r;
}

CliRun cli(const QStringList& args, const QString& runtime, const QByteArray& input = {})
{
    return finish(start(args, runtime, input));
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives a text of its own, so it is never mistaken for an empty
    // one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A short write counts as a failure too, so a test does not go on with half a file.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Each filing in a folder of its own: the file name must stay the company's number.
QStringList makeFilings(const QString& root, int count)
{
    // The kinds repeat every four files: file 0 is clean, 1 has rule errors, 2 is fatal, 3 has
    // format errors, 4 is clean again. A batch of two or more therefore holds at least one filing
    // with errors.
    const char* kinds[] = {"clean", "rule-errors", "fatal", "format-errors"};
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString folder = root + QStringLiteral("/f%1").arg(i);
        QDir().mkpath(folder);
        const QString file = folder + QStringLiteral("/76397250.C01");
        QFile::copy(sample(kinds[i % 4]), file);
        files.append(file);
    }
    return files;
}

QStringList entries(const QString& folder)
{
    // Hidden entries are listed as well, since the tool's temporary names start with a dot. A
    // folder that does not exist also gives an empty list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool isRoot()
{
    // The effective user is what the kernel goes by when it permits a mount or a change of owner.
    return ::geteuid() == 0;
}

} // namespace

TEST(CliSafety, ParallelProcessesGiveTheSequentialVerdicts)
{
    QTemporaryDir dir, runtime;
    const QStringList files = makeFilings(dir.path(), 240);
    // The reference run: one process with one job, whose output the parallel runs must repeat.
    const QStringList args = QStringList{"verify", "--json", "--jobs", "1"} + files;
    const CliRun sequential = cli(args, runtime.path());
    ASSERT_EQ(sequential.status, 1) << sequential.err.toStdString();
    // One line of JSON for each of the 240 filings. A wrong reference would make the comparisons
    // below worthless, so the test stops here.
    ASSERT_EQ(sequential.out.count('\n'), files.size());

    // All processes share one working folder, as runs of one user do.
    std::vector<QProcess*> running;
    // All six are started before the first is waited for, each asking for eight jobs, so up to 48
    // filings can be in work at the same time in the one folder.
    for (int p = 0; p < 6; ++p) running.push_back(start(QStringList{"verify", "--json", "--jobs", "8"} + files, runtime.path()));
    for (QProcess* p : running) {
        const CliRun r = finish(p);
        EXPECT_EQ(r.status, 1) << r.err.toStdString();
        // Compared byte for byte, so the order counts too: verdicts must come out as in the
        // sequential run, whichever thread is done first.
        EXPECT_EQ(r.out, sequential.out) << "a parallel run's verdicts differ from the sequential run's";
    }
    EXPECT_EQ(entries(runtime.path() + "/quillon/Temp"), QStringList()) << "working copies left behind";
    // Qt keeps permissions in hexadecimal digits, with the group's and others' in the last two.
    // Masking with 0x0077 and getting 0 means nobody but the owner has access to the folder.
    EXPECT_EQ(QFileInfo(runtime.path() + "/quillon").permissions() & 0x0077, 0);
}

namespace {

// The PDF's content without its encryption or its random identifier, to compare exports.
QByteArray pdfContent(const QString& pdf)
{
    QProcess qpdf;
    // Needs the qpdf program on the search path. Uncompressing the streams and replacing the
    // random identifier makes two exports of the same pages comparable.
    qpdf.start(QStringLiteral("qpdf"), {"--decrypt", "--deterministic-id", "--stream-data=uncompress", pdf, "-"});
    qpdf.waitForFinished(60000);
    // qpdf ends with 0 only when it had neither errors nor warnings, so a damaged export gives
    // this text instead of partial content.
    if (qpdf.exitCode() != 0) return "<unreadable>";
    // The pages and their pictures; the trailer's identifier keeps the original's.
    const QByteArray content = qpdf.readAllStandardOutput();
    // The comparison stops at the trailer's identifier, since that part differs between two
    // exports even when their pages are equal.
    return content.left(content.indexOf("/ID ["));
}

QStringList pdfsBelow(const QString& folder)
{
    QStringList found;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        // The PDFs lie some folders down, below ErrLst and the year, so the search goes into each
        // folder. Hidden folders are not listed, and a PDF in one would not be found.
        if (info.isDir()) found += pdfsBelow(info.absoluteFilePath());
        else if (info.suffix() == QLatin1String("pdf")) found.append(info.absoluteFilePath());
    }
    return found;
}

} // namespace

TEST(CliSafety, ParallelErrorPdfExportsEachGetTheirOwnPages)
{
    QTemporaryDir dir, runtime;
    // Two different error lists, alternately: a page of one in the other's PDF shows.
    QStringList files;
    for (int i = 0; i < 10; ++i) {
        const QString folder = dir.path() + QStringLiteral("/in%1").arg(i);
        QDir().mkpath(folder);
        // Even numbers get the rule errors and odd ones the fatal filing, so neighbouring exports
        // have different pages.
        QFile::copy(sample(i % 2 ? "fatal" : "rule-errors"), folder + "/76397250.C01");
        files.append(folder + "/76397250.C01");
    }
    auto exportEach = [&](const QString& out, int index) {
        // The output folder differs for each export, but all share one runtime folder, where
        // mixed-up pages could arise.
        return start({"verify", "--json", "--jobs", "1", "--error-pdf", out, files[index]}, runtime.path());
    };
    QList<QByteArray> expected;
    for (int i = 0; i < files.size(); ++i) {
        const QString out = dir.path() + QStringLiteral("/seq%1").arg(i);
        EXPECT_EQ(finish(exportEach(out, i)).status, 1);
        const QStringList pdfs = pdfsBelow(out);
        // The index 0 below is valid only with exactly one PDF, hence ASSERT.
        ASSERT_EQ(pdfs.size(), 1);
        expected.append(pdfContent(pdfs[0]));
    }

    std::vector<std::pair<int, QProcess*>> running;
    // Four rounds of ten exports, forty processes in all, are started before any is waited for.
    for (int round = 0; round < 4; ++round)
        for (int i = 0; i < files.size(); ++i)
            running.emplace_back(i, exportEach(dir.path() + QStringLiteral("/par%1-%2").arg(round).arg(i), i));
    int n = 0;
    for (auto& [i, p] : running) {
        const CliRun r = finish(p);
        EXPECT_EQ(r.status, 1) << r.err.toStdString();
        // n counts in the order of starting, round by round, so dividing by the ten files gives
        // the round back: n = 23 is round 2 with i = 3, and its folder is par2-3.
        const QString out = dir.path() + QStringLiteral("/par%1-%2").arg(n / files.size()).arg(i);
        const QStringList pdfs = pdfsBelow(out);
        ASSERT_EQ(pdfs.size(), 1) << out.toStdString();
        EXPECT_EQ(pdfContent(pdfs[0]), expected[i]) << "export " << n << " differs from the sequential one";
        ++n;
    }
    EXPECT_FALSE(QFileInfo::exists(runtime.path() + "/quillon/c01PDF")) << "staged pages left behind";
}

namespace {

// A 1 MB filesystem, filled to the last byte after `before` has put its files there.
class FullDisk {
public:
    // A failed mount is not a test failure: `before` is then never called, and the caller has to
    // ask mounted() before using the path.
    explicit FullDisk(const std::function<void(const QString&)>& before)
    {
        m_path = m_dir.path() + "/full";
        QDir().mkpath(m_path);
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", 0, "size=1m,mode=0755") == 0;
        if (!m_mounted) return;
        // Runs while there is still room; the filler comes after it and takes the rest.
        before(m_path);
        const int fd = ::open(QFile::encodeName(m_path + "/filler").constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        static const char block[4096] = {};
        // Whole blocks of 4096 bytes go in until a write fails, then single bytes until not even
        // one fits. Without the second loop a short output might still find room.
        while (::write(fd, block, sizeof block) > 0) {}
        while (::write(fd, block, 1) > 0) {}
        ::close(fd);
    }
    ~FullDisk()
    {
        // MNT_DETACH takes the mount away even if something still uses it. The body of a
        // destructor runs before the members are destroyed, so the folder is unmounted by the time
        // m_dir removes it.
        if (m_mounted) ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    const QString& path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    // Stays false when the mount was refused, which keeps the destructor from unmounting anything.
    bool m_mounted = false;
};

} // namespace

TEST(CliSafety, AFullDiskFailsEveryWriteAndKeepsTheOldFile)
{
    if (!isRoot()) GTEST_SKIP() << "mounting a 1 MB tmpfs needs root";
    QTemporaryDir runtime;
    const QByteArray old = "the old file\n";
    struct Case {
        const char* name;
        QStringList args;
        QByteArray input;
        QString output; // relative to the full filesystem
    };
    // The @ in the arguments stands for the mounted folder, known only once the disk exists. The
    // last field repeats the output's name, so the old file can be put there beforehand.
    const QList<Case> cases{
        {"decrypt", {"decrypt", "--van-stdin", sample("sealed-aes"), "@/out.C01"}, kVan.toUtf8() + "\n", "out.C01"},
        {"encrypt", {"encrypt", "--van-stdin", sample("clean"), "@/out.sealed"}, kVan.toUtf8() + "\n", "out.sealed"},
        {"forms", {"forms", sample("clean"), "--all", "--pdf", "@/forms.pdf"}, {}, "forms.pdf"},
        {"save-text", {"verify", "--save-text", "@/errors.txt", sample("rule-errors")}, {}, "errors.txt"},
        {"forms --label", {"forms", sample("clean"), "--label", "--pdf", "@/label.pdf"}, {}, "label.pdf"},
        {"datafile", {"datafile", "encrypt", sample("clean"), "@/out.dat"}, {}, "out.dat"},
    };
    for (const Case& c : cases) {
        // The old file is written before the disk fills up. Every case gets a fresh filesystem, so
        // nothing left by one command can affect the next.
        FullDisk disk([&](const QString& path) { ASSERT_TRUE(write(path + "/" + c.output, old)); });
        if (!disk.mounted()) GTEST_SKIP() << "tmpfs cannot be mounted here";
        QStringList args = c.args;
        // Replaces each @ in every argument, so the path to the samples must not contain one.
        for (QString& a : args) a.replace("@", disk.path());
        const CliRun r = cli(args, runtime.path(), c.input);
        EXPECT_NE(r.status, 0) << c.name << ": a full disk reported as success";
        // The message names the file that could not be written.
        EXPECT_TRUE(r.err.contains(QFile::encodeName(disk.path()))) << c.name << ": " << r.err.toStdString();
        // An output opened for writing in place would already be cut to nothing by now; the old
        // content survives only if the new file is completed elsewhere first.
        EXPECT_EQ(readAll(disk.path() + "/" + c.output), old) << c.name << ": the old file was not kept";
        QStringList left = entries(disk.path());
        left.sort();
        QStringList want{"filler", c.output};
        // Where filler stands depends on the case: errors.txt sorts before it and forms.pdf after
        // it. Both lists are therefore sorted the same way before they are compared.
        want.sort();
        EXPECT_EQ(left, want) << c.name << ": partial files left";
    }

    // The error-list PDF: nothing half-written, and the run says it failed.
    FullDisk disk([](const QString&) {});
    const CliRun pdf = cli({"verify", "--error-pdf", disk.path(), sample("rule-errors")}, runtime.path());
    // The status is 3 and not the 1 this filing gives when its list can be written: failing to
    // write outweighs the errors found.
    EXPECT_EQ(pdf.status, 3);
    EXPECT_EQ(pdfsBelow(disk.path()), QStringList());
}

TEST(CliSafety, AWorkingCopyThatCannotBeMadeIsAnErrorNotAnEmptyFiling)
{
    if (!isRoot()) GTEST_SKIP() << "mounting a 1 MB tmpfs needs root";
    // The working folders exist and are private; only the space is gone.
    FullDisk disk([](const QString& path) {
        // The modes are set explicitly below because mkpath leaves them to the umask, and the test
        // needs folders the tool accepts as private, so that the lack of space is the only
        // obstacle.
        QDir().mkpath(path + "/quillon/Temp");
        ::chmod(QFile::encodeName(path + "/quillon").constData(), 0700);
        ::chmod(QFile::encodeName(path + "/quillon/Temp").constData(), 0700);
    });
    if (!disk.mounted()) GTEST_SKIP() << "tmpfs cannot be mounted here";
    // A sealed filing needs its decrypted copy.
    const CliRun r = cli({"verify", "--json", "--van-stdin", sample("sealed-aes")}, disk.path(), kVan.toUtf8() + "\n");
    EXPECT_EQ(r.status, 3);
    // With --json the failure has to show in the output itself, where a caller reads the verdicts,
    // and not only in the exit status.
    EXPECT_TRUE(r.out.contains("\"outcome\":\"error\"")) << r.out.toStdString();
    // The message names the working copy by its path, up to the fixed beginning of its name; what
    // follows differs from run to run.
    EXPECT_TRUE(r.out.contains(QFile::encodeName(disk.path() + "/quillon/Temp/ORVC"))) << r.out.toStdString();
    EXPECT_EQ(entries(disk.path() + "/quillon/Temp"), QStringList());
    // A plain filing is read in place and needs no working copy at all.
    const CliRun plain = cli({"verify", "--json", sample("clean")}, disk.path());
    EXPECT_EQ(plain.status, 0) << plain.out.toStdString();
    EXPECT_EQ(entries(disk.path() + "/quillon/Temp"), QStringList());
}

namespace {

// Runs `command` as the unprivileged user nobody.
bool asNobody(const QStringList& command)
{
    QProcess p;
    // --clear-groups drops the groups inherited from root, which could otherwise still grant
    // access. The same number 65534 is used with chown further down to give a folder to this user.
    p.start(QStringLiteral("setpriv"), QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--"} + command);
    // False also when setpriv cannot be started or the command takes longer than 20 seconds, so
    // the callers' ASSERT_TRUE covers a setup that did not happen.
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

TEST(CliSafety, LinksPlantedByAnotherUserAreRefusedAndTheirTargetsLeftAlone)
{
    if (!isRoot()) GTEST_SKIP() << "planting a link as a second user needs root (setpriv)";
    QTemporaryDir dir;
    // A shared, sticky folder like /tmp, where the other user plants first.
    const QString shared = dir.path() + "/shared";
    QDir().mkpath(shared);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    ::chmod(QFile::encodeName(shared).constData(), 01777);
    const QString victim = dir.path() + "/victim";
    QDir().mkpath(victim);
    ::chmod(QFile::encodeName(victim).constData(), 0777);
    // The tool runs as root and could write here, so only its refusal to follow the link keeps
    // this folder as it is.
    ASSERT_TRUE(write(victim + "/precious", "keep me"));

    struct Plant {
        const char* name;
        QList<QStringList> commands;
        QString unsafe; // the folder the error names
    };
    // The paths name the folders a, b and c, which the loop makes in this order: a plant inserted
    // in the middle shifts the letters of those after it.
    const QList<Plant> plants{
        {"the working root is a link", {{"ln", "-s", victim, shared + "/a/quillon"}}, shared + "/a/quillon"},
        {"the working root is another user's",
         {{"mkdir", "-m", "0777", shared + "/b/quillon"}, {"ln", "-s", victim, shared + "/b/quillon/Temp"}},
         shared + "/b/quillon"},
        {"the staging folder is a link",
         {{"mkdir", "-m", "0777", shared + "/c/quillon"}, {"ln", "-s", victim, shared + "/c/quillon/c01PDF"}},
         shared + "/c/quillon"},
    };
    int n = 0;
    for (const Plant& plant : plants) {
        // 'a' + n++ gives a, b and c for the three plants. The folder is made as nobody, so the
        // whole runtime path belongs to the other user, and n has already moved on when the output
        // is named: plant a writes to out1.
        const QString runtime = shared + "/" + QChar('a' + n++);
        ASSERT_TRUE(asNobody({"mkdir", "-m", "0777", runtime})) << plant.name;
        for (const QStringList& c : plant.commands) ASSERT_TRUE(asNobody(c)) << plant.name;
        const QString out = dir.path() + "/out" + QString::number(n);
        // A sealed filing, whose decrypted copy needs the working folder.
        const CliRun r =
            cli({"verify", "--json", "--van-stdin", "--error-pdf", out, sample("sealed-aes")}, runtime, kVan.toUtf8() + "\n");
        EXPECT_EQ(r.status, 3) << plant.name;
        EXPECT_TRUE(r.out.contains("\"outcome\":\"error\"")) << plant.name << ": " << r.out.toStdString();
        // The folder named is the first one that cannot be accepted: when quillon itself is the
        // other user's, that is quillon and not the link inside it.
        EXPECT_TRUE(r.out.contains(QFile::encodeName(plant.unsafe))) << plant.name << ": " << r.out.toStdString();
        // Exactly this one entry: nothing was created through the link and nothing removed.
        EXPECT_EQ(entries(victim), QStringList{"precious"}) << plant.name;
        EXPECT_EQ(readAll(victim + "/precious"), "keep me") << plant.name;
    }
}

namespace {

// The working copies below E/Temp/, in the batch threads' folders too.
QStringList workingCopiesBelow(const QString& temp)
{
    QStringList found;
    // A folder that does not exist yet gives no files, so this can be asked repeatedly before the
    // tool has made it.
    QDirIterator it(temp, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) found << it.next();
    return found;
}

} // namespace

TEST(CliSafety, ASignalRemovesTheWorkingCopyAndEndsWithTheSignal)
{
    // One sealed file alone, and a batch on four threads whose first file waits for its VAN
    // while the others go through their threads' folders.
    QTemporaryDir batch;
    QStringList batchFiles{sample("sealed-aes")};
    // The twelve plain filings are read in place, while the sealed one in front needs a working
    // copy and the VAN.
    batchFiles += makeFilings(batch.path(), 12);
    const struct {
        const char* name;
        QStringList args;
    } cases[] = {
        {"one file", {"verify", "--van-stdin", sample("sealed-aes")}},
        {"a batch", QStringList{"verify", "--van-stdin", "--jobs", "4"} + batchFiles},
    };
    for (const auto& c : cases) {
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
            QTemporaryDir runtime;
            // The parent keeps the write end open until the child has ended. The child's read then
            // gets neither data nor an end of input, and the run stays where its working copy
            // exists.
            int input[2];
            ASSERT_EQ(::pipe(input), 0);
            // The strings are prepared before the fork, so the child only has to redirect its
            // streams and start the program.
            const QByteArray program = QFile::encodeName(qEnvironmentVariable("QUILLON_CLI"));
            std::vector<QByteArray> args{program};
            for (const QString& a : c.args) args.push_back(QFile::encodeName(a));
            std::vector<char*> argv;
            // argv points into the buffers of args, so args must not change once this loop has
            // run.
            for (QByteArray& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            const QByteArray runtimeEnv = "XDG_RUNTIME_DIR=" + QFile::encodeName(runtime.path());
            const pid_t child = ::fork();
            if (child == 0) {
                // The VAN never comes: the run waits with its working copy made.
                ::dup2(input[0], 0);
                ::close(input[1]);
                const int null = ::open("/dev/null", O_WRONLY);
                ::dup2(null, 1);
                ::putenv(const_cast<char*>(runtimeEnv.constData()));
                ::execv(program.constData(), argv.data());
                ::_exit(127);
            }
            ::close(input[0]);
            const QString temp = runtime.path() + "/quillon/Temp";
            // Looks every 10 ms for at most 20 seconds, so a tool that never makes its copy fails
            // the test instead of hanging it.
            const QDateTime deadline = QDateTime::currentDateTime().addSecs(20);
            // In the batch the other files come and go; the sealed one's copy stays.
            while (workingCopiesBelow(temp).size() != 1 && QDateTime::currentDateTime() < deadline) ::usleep(10000);
            // EXPECT and not ASSERT: the test must go on to the kill and the waitpid, or the child
            // would be left behind.
            EXPECT_EQ(workingCopiesBelow(temp).size(), 1) << c.name << ": no working copy appeared";
            ::kill(child, signal);
            int status = 0;
            // The folder is examined only after the child has ended, when its cleaning up is over.
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ::close(input[1]);
            // The process must die of the signal itself and not exit with a status, so that a
            // shell or service manager that started it can tell an interruption from an ordinary
            // failure.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
                << c.name << ": signal " << signal << ", status " << status;
            EXPECT_EQ(entries(temp), QStringList()) << c.name << ": signal " << signal << " left working files";
        }
    }
}

TEST(CliSafety, ASignalDuringAnErrorPdfExportLeavesNoPageImages)
{
    // Enough rule errors for an error list of many pages, so the export is still running.
    QTemporaryDir work;
    QByteArray filing = "76397250|A000000|樂筆科技股份有限公司|A|03|1|1|財務部|王小明|李大同|02-23456789|"
                        "臺北市中正區忠孝西路一段1號|02-23456780\r\n";
    // These four lines carry the numbers 01 to 04, which the lines of the next loop refer to
    // through i % 4 + 1.
    for (int i = 1; i <= 4; ++i)
        filing += QStringLiteral("76397250|%1|1|%2|低功耗感測晶片專利第%3項|經授字第11400012345號|113|1|114\r\n")
                      .arg(i, 7, 10, QLatin1Char('0'))
                      .arg(i, 2, 10, QLatin1Char('0'))
                      .arg(i)
                      .toUtf8();
    for (int i = 5; i < 20000; ++i)
        filing += QStringLiteral("76397250|%1|2|%2|陳美玲|%3|0|12.5|10000|125000|1|10000|0|1|00012345|||\r\n")
                      .arg(i, 7, 10, QLatin1Char('0'))
                      .arg(i % 4 + 1, 2, 10, QLatin1Char('0'))
                      .arg(i % 10 == 0 ? "A123456788" : "A123456789")
                      .toUtf8();
    const QString in = work.path() + "/in/76397250.C01";
    QDir().mkpath(work.path() + "/in");
    // A cut-off filing could give a shorter list, and the export might end before the signal
    // arrives.
    ASSERT_TRUE(write(in, filing));
    const QString out = work.path() + "/out";
    QDir().mkpath(out);
    const QByteArray program = QFile::encodeName(qEnvironmentVariable("QUILLON_CLI"));
    const QByteArray runtimeEnv = "XDG_RUNTIME_DIR=" + QFile::encodeName(work.path());
    const pid_t child = ::fork();
    if (child == 0) {
        ::putenv(const_cast<char*>(runtimeEnv.constData()));
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(program.constData(), program.constData(), "verify", "--error-pdf", QFile::encodeName(out).constData(),
                QFile::encodeName(in).constData(), nullptr);
        ::_exit(127);
    }
    // Wait for the first page images, then end the run.
    auto pageImages = [&] {
        QStringList found;
        // Hidden folders are searched too, since the page images lie in a staging folder whose
        // name starts with a dot.
        QDirIterator it(out, {"*.png"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) found << it.next();
        return found;
    };
    const QDateTime deadline = QDateTime::currentDateTime().addSecs(60);
    while (pageImages().isEmpty() && QDateTime::currentDateTime() < deadline) ::usleep(20000);
    // Should the export end or fail before a picture is seen, the test stops here, as the signal
    // would prove nothing.
    ASSERT_FALSE(pageImages().isEmpty()) << "the export never started";
    ::kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    EXPECT_EQ(pageImages(), QStringList());
    // ErrLst, where the finished list belongs, may stay; the hidden entries are included so that a
    // staging folder beside it would show.
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"ErrLst"})
        << "a staging folder was left";
}

TEST(CliSafety, StaleWorkingFilesOfThisUserAreRemovedAtStart)
{
    QTemporaryDir runtime;
    // The names below follow those the tool gives its own files: ORVC for a working copy, ORVCjob-
    // for a thread's folder, export- for staged pages.
    const QString temp = runtime.path() + "/quillon/Temp";
    QDir().mkpath(temp);
    ::chmod(QFile::encodeName(runtime.path() + "/quillon").constData(), 0700);
    ::chmod(QFile::encodeName(temp).constData(), 0700);
    const QString staging = runtime.path() + "/quillon/c01PDF/export-old";
    QDir().mkpath(staging);
    ::chmod(QFile::encodeName(runtime.path() + "/quillon/c01PDF").constData(), 0700);
    // A thread folder of a killed batch, and one of a batch still running.
    for (const QString& folder : {temp + "/ORVCjob-old", temp + "/ORVCjob-new"}) {
        QDir().mkpath(folder);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    for (const QString& name : {temp + "/ORVC1", temp + "/ORVC2", temp + "/keep", staging + "/testPDF_00001.png",
                                temp + "/ORVCjob-old/ORVC3", temp + "/ORVCjob-new/ORVC4"})
        ASSERT_TRUE(write(name, "x"));
    // Two days back is well past the age at which leftovers are removed; everything not given this
    // time counts as new.
    const time_t twoDaysAgo = ::time(nullptr) - 2 * 24 * 60 * 60;
    const struct utimbuf times {
        twoDaysAgo, twoDaysAgo
    };
    // Times are set after all files are written, because creating a file in a folder renews the
    // folder's own time and would make an old one look fresh.
    for (const QString& name : {temp + "/ORVC1", temp + "/keep", staging, temp + "/ORVCjob-old/ORVC3", temp + "/ORVCjob-old"})
        ASSERT_EQ(::utime(QFile::encodeName(name).constData(), &times), 0);
    // Even a command that verifies nothing does the clearing, so the folders examined below
    // contain only what was planted.
    EXPECT_EQ(cli({"verify", "--help"}, runtime.path()).status, 0);
    // Both name and age must fit: ORVC2 has the right name but is new, keep is old but has another
    // name. ORVC1 and the old thread folder meet both conditions.
    EXPECT_EQ(entries(temp), (QStringList{"ORVC2", "ORVCjob-new", "keep"})) << "only stale working copies go";
    // A folder that stays keeps its contents too.
    EXPECT_EQ(entries(temp + "/ORVCjob-new"), QStringList{"ORVC4"});
    EXPECT_FALSE(QFileInfo::exists(staging));
}

TEST(CliSafety, NoOutputIsWrittenThroughALinkAnotherUserPlanted)
{
    if (!isRoot()) GTEST_SKIP() << "planting a link as a second user needs root (setpriv)";
    QTemporaryDir dir, runtime;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    // A sticky shared folder like /tmp, and a folder of the other user's own.
    const QString sticky = dir.path() + "/sticky";
    QDir().mkpath(sticky);
    ::chmod(QFile::encodeName(sticky).constData(), 01777);
    // This folder belongs to nobody and is not sticky, so its owner may put links in it at any
    // time. The sticky one covers the case where users share a folder.
    const QString theirs = dir.path() + "/theirs";
    ASSERT_TRUE(QDir().mkpath(theirs) && ::chown(QFile::encodeName(theirs).constData(), 65534, 65534) == 0);
    const QString victim = dir.path() + "/precious";
    // The file's content is the evidence: an output written through a link would replace these
    // words.
    ASSERT_TRUE(write(victim, "keep me"));
    ::chmod(QFile::encodeName(victim).constData(), 0666);

    const QByteArray van = kVan.toUtf8() + "\n";
    struct Writer {
        const char* name;
        QStringList args; // @ is the output
        QByteArray input;
    };
    const QList<Writer> writers{
        {"verify --save-text", {"verify", "--save-text", "@", sample("rule-errors")}, {}},
        {"encrypt", {"encrypt", "--van-stdin", sample("clean"), "@"}, van},
        {"convert", {"convert", sample("clean"), "@"}, {}},
        {"decrypt", {"decrypt", "--van-stdin", sample("sealed-aes"), "@"}, van},
        {"forms --pdf", {"forms", sample("clean"), "--label", "--pdf", "@"}, {}},
        {"datafile", {"datafile", "encrypt", sample("clean"), "@"}, {}},
    };
    int n = 0;
    for (const QString& folder : {sticky, theirs}) {
        for (const Writer& w : writers) {
            // n runs on across both folders, so the twelve links are named out1 to out12 and no
            // name comes up twice.
            const QString out = folder + QStringLiteral("/out%1").arg(++n);
            ASSERT_TRUE(asNobody({"ln", "-s", victim, out})) << w.name;
            QStringList args = w.args;
            // Replaces the @ wherever it occurs, so no other argument may contain one.
            args.replaceInStrings("@", out);
            const CliRun r = cli(args, runtime.path(), w.input);
            // Checked whatever the exit status: refusing and replacing the link are both accepted,
            // and in either case the target must be unchanged.
            EXPECT_EQ(readAll(victim), "keep me") << w.name << " in " << folder.toStdString() << " wrote through the link";
            // Replacing the link is fine (root may); following it never is.
            if (r.status == 0) {
                EXPECT_FALSE(QFileInfo(out).isSymLink()) << w.name << ": reported success and left the link";
            }
            // A refused output must not leave its half-made new file behind; such files are known
            // by the beginning .quillon-.
            EXPECT_EQ(entries(folder).filter(".quillon-"), QStringList()) << w.name << ": a new file was left";
        }
    }

    // The error-list PDF's own name, a link in the other user's real ErrLst folders.
    for (const QString& folder : {sticky, theirs}) {
        // The path has to be the one the tool derives for this filing, year folder 114 included,
        // or the planted link would never be in its way.
        const QString year = folder + "/list/ErrLst/114";
        ASSERT_TRUE(asNobody({"mkdir", "-p", year}));
        ASSERT_TRUE(asNobody({"ln", "-s", victim, year + "/76397250-錯誤清單.pdf"}));
        const CliRun r = cli({"verify", "--error-pdf", folder + "/list", sample("rule-errors")}, runtime.path());
        EXPECT_EQ(readAll(victim), "keep me") << "--error-pdf in " << folder.toStdString() << " wrote through the link";
        // 1 stands for the rule errors found, so the list itself was written: here the link has to
        // be replaced, where the earlier commands could also refuse.
        EXPECT_EQ(r.status, 1) << r.err.toStdString();
        EXPECT_FALSE(QFileInfo(year + "/76397250-錯誤清單.pdf").isSymLink());
    }

    // An ErrLst link of the other user's inside the output folder is refused and named.
    const QString victims = dir.path() + "/victims";
    QDir().mkpath(victims);
    ::chmod(QFile::encodeName(victims).constData(), 0777);
    for (const QString& folder : {sticky, theirs}) {
        // The list now goes straight into the shared folder. The runs before used its sub-folder
        // list, so the name ErrLst is still free for the link.
        const QString errLst = folder + "/ErrLst";
        ASSERT_TRUE(asNobody({"ln", "-s", victims, errLst}));
        const CliRun r = cli({"verify", "--error-pdf", folder, sample("rule-errors")}, runtime.path());
        EXPECT_EQ(r.status, 3) << folder.toStdString();
        // The message has to name the link itself, since the folder given on the command line is
        // not the one refused.
        EXPECT_TRUE(r.err.contains(QFile::encodeName(errLst))) << r.err.toStdString();
        EXPECT_EQ(entries(victims), QStringList()) << "an error list was written through the link";
    }
}

TEST(CliSafety, StagingLeftByAKilledRunIsRemovedByALaterOneInTheSameFolder)
{
    QTemporaryDir work;
    const QString out = work.path() + "/out";
    QDir().mkpath(out);
    // What a run killed outright left: its page pictures and a new file not yet named.
    const QString killed = out + "/.quillon-errlst-AbC123";
    QDir().mkpath(killed + "/c01PDF");
    ::chmod(QFile::encodeName(killed).constData(), 0700);
    ASSERT_TRUE(write(killed + "/c01PDF/testPDF_00001.png", "page"));
    ASSERT_TRUE(write(out + "/.quillon-new-AbCdEf12", "part"));
    // One of a run still going, one that is open to others (not one of ours), and a user's own file.
    const QString running = out + "/.quillon-forms-XyZ789";
    QDir().mkpath(running);
    ::chmod(QFile::encodeName(running).constData(), 0700);
    const QString open = out + "/.quillon-shared";
    QDir().mkpath(open);
    ::chmod(QFile::encodeName(open).constData(), 0777);
    ASSERT_TRUE(write(out + "/notes.txt", "mine"));
    const time_t twoDaysAgo = ::time(nullptr) - 2 * 24 * 60 * 60;
    const struct utimbuf times {
        twoDaysAgo, twoDaysAgo
    };
    // running is left out and so stays new. open and notes.txt are made old as well, so that only
    // the open permissions of the one and the ordinary name of the other can save them.
    for (const QString& name : {killed, out + "/.quillon-new-AbCdEf12", open, out + "/notes.txt"})
        ASSERT_EQ(::utime(QFile::encodeName(name).constData(), &times), 0);

    QTemporaryDir runtime;
    // A clean filing has no errors to list, so this run adds nothing of its own to the folder
    // compared below.
    const CliRun r = cli({"verify", "--error-pdf", out, sample("clean")}, runtime.path());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // Of the five entries, the two that are old, private and named like the tool's own are gone;
    // each of the remaining three fails one of those conditions.
    EXPECT_EQ(entries(out), (QStringList{".quillon-forms-XyZ789", ".quillon-shared", "notes.txt"}));
}

TEST(CliSafety, AKilledErrorPdfExportIsCleanedUpByTheNextRun)
{
    QTemporaryDir work;
    QByteArray filing = "76397250|A000000|樂筆科技股份有限公司|A|03|1|1|財務部|王小明|李大同|02-23456789|"
                        "臺北市中正區忠孝西路一段1號|02-23456780\r\n";
    // Here all 19999 lines carry A123456788, so the export is long enough to be caught in the
    // middle.
    for (int i = 1; i < 20000; ++i)
        filing += QStringLiteral("76397250|%1|2|%2|陳美玲|A123456788|0|12.5|10000|125000|1|10000|0|1|00012345|||\r\n")
                      .arg(i, 7, 10, QLatin1Char('0'))
                      .arg(i % 4 + 1, 2, 10, QLatin1Char('0'))
                      .toUtf8();
    QDir().mkpath(work.path() + "/in");
    const QString in = work.path() + "/in/76397250.C01";
    ASSERT_TRUE(write(in, filing));
    const QString out = work.path() + "/out";
    QDir().mkpath(out);
    QProcess* p = start({"verify", "--error-pdf", out, in}, work.path());
    const QDateTime deadline = QDateTime::currentDateTime().addSecs(60);
    // Asked again after each run, so the same question shows the folder staying at first and gone
    // later.
    auto staged = [&] { return entries(out).filter(".quillon-"); };
    auto pagesStarted = [&] {
        QDirIterator it(out, {"*.png"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        return it.hasNext();
    };
    while (!pagesStarted() && QDateTime::currentDateTime() < deadline) ::usleep(20000);
    ASSERT_TRUE(pagesStarted()) << "the export never started";
    ::kill(pid_t(p->processId()), SIGKILL);
    // SIGKILL leaves no useful status or output; the call is there to collect the ended process
    // and free it.
    finish(p);
    const QStringList left = staged();
    // Confirms that there is something to clean, since a process killed this way cannot tidy up.
    // It also makes left[0] below valid.
    ASSERT_EQ(left.size(), 1) << "a run killed outright leaves its staging folder";
    // A later run leaves one of today alone, and removes it once it is a day old.
    QTemporaryDir runtime;
    // A folder from today could belong to an export still under way, so the run must pass it by.
    EXPECT_EQ(cli({"verify", "--error-pdf", out, sample("clean")}, runtime.path()).status, 0);
    EXPECT_EQ(staged(), left);
    const time_t twoDaysAgo = ::time(nullptr) - 2 * 24 * 60 * 60;
    const struct utimbuf times {
        twoDaysAgo, twoDaysAgo
    };
    // Only the folder's own time is changed; the pictures inside keep today's, so its age must be
    // judged by the folder alone.
    ASSERT_EQ(::utime(QFile::encodeName(out + "/" + left[0]).constData(), &times), 0);
    EXPECT_EQ(cli({"verify", "--error-pdf", out, sample("clean")}, runtime.path()).status, 0);
    EXPECT_EQ(staged(), QStringList());
}

namespace {

// A run whose standard input is `input` (a device or FIFO); killed when it takes too long.
CliRun cliReading(const QStringList& args, const QString& input, const QString& runtime)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    p.setProcessEnvironment(env);
    // The tool reads the device directly. Passing /dev/zero through start is not possible, as that
    // writes a finite input and closes it.
    p.setStandardInputFile(input);
    p.start(qEnvironmentVariable("QUILLON_CLI"), args);
    EXPECT_TRUE(p.waitForStarted());
    // An input read without a limit never ends, so the time limit turns that into a failed check
    // instead of a hanging test.
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        // The text takes the place of the error output, so the check for the expected message
        // fails and prints this as the reason.
        return CliRun{-1, {}, "<still running after 20 s>"};
    }
    return CliRun{p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

} // namespace

TEST(CliSafety, EveryInputIsBounded)
{
    QTemporaryDir dir, runtime;
    const QString fifo = dir.path() + "/fifo";
    // Nobody ever writes to this FIFO, so opening it for reading in the ordinary way would wait
    // without end; the tool has to look at the kind of file first.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString large = dir.path() + "/large.json";
    {
        QFile f(large);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 64 << 20 is 67108864 bytes, or 64 MiB, sixteen times the 4 MiB that the expected message
        // gives as the limit.
        ASSERT_TRUE(f.resize(qint64(64) << 20)); // sparse: costs no space
    }
    const QString out = dir.path() + "/out.C01";
    const struct {
        const char* name;
        QStringList args;
        QString input;
        int status;
        // A piece of the expected message that names the input at fault, since status 3 alone
        // would not tell which limit was met.
        const char* says;
    } cases[] = {
        {"--definitions /dev/zero", {"verify", "--definitions", "/dev/zero", sample("clean")}, "/dev/null", 3, "/dev/zero"},
        {"--definitions FIFO", {"verify", "--definitions", fifo, sample("clean")}, "/dev/null", 3, "not a regular file"},
        {"--definitions too large", {"verify", "--definitions", large, sample("clean")}, "/dev/null", 3, "larger than 4 MiB"},
        {"verify --van-stdin", {"verify", "--json", "--van-stdin", sample("sealed-aes")}, "/dev/zero", 3, "the VAN"},
        {"decrypt --van-stdin", {"decrypt", "--van-stdin", sample("sealed-aes"), out}, "/dev/zero", 3, "the VAN"},
        {"encrypt --van-stdin", {"encrypt", "--van-stdin", sample("clean"), out}, "/dev/zero", 3, "the VAN"},
        {"forms --password-stdin",
         {"forms", sample("clean"), "--label", "--password-stdin", "--pdf", dir.path() + "/f.pdf"},
         "/dev/zero",
         3,
         "the PDF password"},
        {"--files-from -", {"verify", "--files-from", "-"}, "/dev/zero", 3, "longest path"},
    };
    for (const auto& c : cases) {
        const CliRun r = cliReading(c.args, c.input, runtime.path());
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err.toStdString();
        // The message may be in either stream: with --json the error is part of the standard
        // output.
        EXPECT_TRUE(r.err.contains(c.says) || r.out.contains(c.says))
            << c.name << ": " << r.err.toStdString() << r.out.toStdString();
        // Only the decrypt and encrypt cases name this file. It must not exist even in part when
        // the VAN was refused.
        EXPECT_FALSE(QFileInfo::exists(out)) << c.name;
    }
}
