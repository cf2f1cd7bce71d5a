/*
 * Runs the quillon-cli program as a child process and checks what its user can observe: the exit
 * status, both output streams and the files left on disk. QUILLON_CLI must name the program and
 * QUILLON_SOURCE_DIR the tree that holds the sample filings; one test also needs QUILLON_PAINT.
 * Most tests go through one helper that feeds standard input and returns the status with both
 * streams, and JSON output is then cut into one object per line. The tests write into temporary
 * folders of their own and only read the samples, so they need no order among themselves. In the
 * expectations for verify, 0 means clean, 1 findings, 2 a refused command line and 3 a file that
 * gave no proper result.
 */
#include "platform/FileFacts.h"
#include "support/PdfFacts.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
// The null device exists without any setup and is not a regular file. The test over every sample
// passes it as an input and finds its JSON object again by comparing with this same string, so the
// tool has to echo the path unchanged.
const QString kDevice = QStringLiteral("NUL");
#else
const QString kDevice = QStringLiteral("/dev/null");
#endif

// The streams stay raw bytes because several tests compare line ends, code pages and control
// characters exactly. Decoding is left to the test that needs it.
struct CliRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Blocks until the program ends, so two calls never overlap; a test that needs runs side by side
// has to start its own processes. The checks inside are EXPECT and not ASSERT because GoogleTest's
// ASSERT macros return without a value and cannot be used in a function that returns one.
CliRun cli(const QStringList& args, const QByteArray& input = {})
{
    QProcess p;
    p.start(qEnvironmentVariable("QUILLON_CLI"), args);
    EXPECT_TRUE(p.waitForStarted());
    if (!input.isEmpty()) p.write(input);
    // Closing the channel gives the child end of file once the input is written. Without it a
    // command that reads its standard input to the end would hang until the timeout. With empty
    // input the child meets end of file at once, which is how tests express "--van-stdin, but no
    // VAN came".
    p.closeWriteChannel();
    // Two minutes at most. QProcess collects both streams while it waits, so a child with much
    // output does not block on a full pipe, and they can be read after it has ended.
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

// A path as the platform's user writes it (C:\...\file on Windows).
QString native(const QString& path)
{
    // The path need not exist: absoluteFilePath only works on the text, where canonicalFilePath
    // would return an empty string. The case with a missing folder depends on this.
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// The samples share one file name and differ only in their folder, because the file name carries
// the BAN. For example, sample("fatal") gives samples/fatal/76397250.C01 below the source tree, as
// an absolute path in the platform's form.
QString sample(const char* kind)
{
    return native(qEnvironmentVariable("QUILLON_SOURCE_DIR") + QStringLiteral("/samples/") + QLatin1String(kind)
                  + QStringLiteral("/76397250.C01"));
}

// Lets others read the file, or its owner alone.
void setOpenToOthers(const QString& path, bool open)
{
#ifdef _WIN32
    // Owner rights only, or read for everyone as well; nothing from the folder.
    const wchar_t* sddl = open ? L"D:P(A;OICI;FA;;;OW)(A;OICI;FR;;;WD)" : L"D:P(A;OICI;FA;;;OW)";
    // The ASSERT macros in this function leave only the function itself. The failure is recorded,
    // but the calling test goes on with the file's rights unchanged.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr));
    BOOL present = FALSE, defaulted = FALSE;
    PACL acl = nullptr;
    // The returned ACL points into the descriptor and is no allocation of its own. That is why the
    // descriptor is freed only after the rights have been set, and the ACL is not freed at all.
    ASSERT_TRUE(GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted));
    // SetNamedSecurityInfoW takes a pointer to non-const characters, so the name needs a writable
    // buffer that lives through the call.
    std::wstring name = native(path).toStdWString();
    // The function returns its error code directly, so the code is kept in a variable while the
    // descriptor is freed and checked afterwards; an ASSERT before LocalFree would leak the
    // descriptor. The PROTECTED flag is what cuts off the entries inherited from the folder.
    const DWORD error = SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                              nullptr, acl, nullptr);
    LocalFree(descriptor);
    ASSERT_EQ(error, DWORD(ERROR_SUCCESS));
#else
    // chmod sets exactly these bits whatever the umask is, which the mode given when a file is
    // created would not guarantee.
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), open ? 0644 : 0600), 0);
#endif
}

// Without a password an empty one is passed on. The test of the locked PDF uses this to show that
// the file does not open without its password.
quillon::test::PdfFacts pdfFacts(const QString& path, const std::string& password = {})
{
    return quillon::test::pdfFacts(path.toStdString(), password);
}

// Returns one object per non-empty line, in output order. A line that fails to parse is reported
// and still adds an empty object, so the indexes keep matching the lines and later checks point at
// the right file.
QList<QJsonObject> jsonLines(const QByteArray& out)
{
    QList<QJsonObject> objects;
    for (const QByteArray& line : out.split('\n')) {
        // The newline after the last object leaves an empty piece at the end of the split, which
        // must not count as an object.
        if (line.isEmpty()) continue;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        objects.append(doc.object());
    }
    return objects;
}

} // namespace

// Covers a command line with no command, an unknown command, missing operands, values out of
// range, unknown options, an option without its value, and a VAN given as an argument. Each must
// end with 2 and print nothing on standard output, so a script that reads the output never takes
// an error text for a result.
TEST(Cli, WrongUsageIsStatusTwoWithOneLine)
{
    for (const QStringList& args :
         {QStringList{}, QStringList{"nonsense"}, QStringList{"verify"}, QStringList{"verify", "--jobs", "0", "x"},
          QStringList{"decrypt", "one"}, QStringList{"datafile", "encrypt", "--kind", "9", "a", "b"},
          QStringList{"verify", "-x", "2", "x"}, QStringList{"verify", "--bogus", "x"},
          QStringList{"forms", "x", "--label", "--pdf"}, QStringList{"convert", "--force", "a", "b"},
          QStringList{"encrypt", "--van", "123456789", "a", "b"}}) {
        const CliRun r = cli(args);
        EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
        if (!args.isEmpty()) { // no command at all shows the overview
            EXPECT_TRUE(r.err.startsWith("quillon-cli: ") && r.err.count('\n') == 1) << r.err.toStdString();
        }
        EXPECT_TRUE(r.out.isEmpty());
    }
    EXPECT_EQ(cli({"verify", "--bogus", "x"}).err, "quillon-cli: verify: unknown option --bogus\n");
    // A folder without a filing is said as such, not as a missing argument.
    QTemporaryDir empty;
    EXPECT_EQ(cli({"verify", empty.path()}).err,
              ("quillon-cli: verify: " + empty.path() + " holds no filing (no *.C01 file)\n").toUtf8());
    for (const char* command : {"verify", "decrypt", "encrypt", "datafile", "forms", "convert"}) {
        for (const char* help : {"--help", "-h"}) {
            // Help that was asked for is a result: it goes to standard output with status 0,
            // unlike the wrong usage above, which leaves standard output empty.
            const CliRun r = cli({QString::fromLatin1(command), QString::fromLatin1(help)});
            EXPECT_EQ(r.status, 0);
            EXPECT_TRUE(r.out.startsWith("usage: quillon-cli")) << command << help;
        }
    }
    for (const char* version : {"--version", "-V"}) {
        const CliRun r = cli({QString::fromLatin1(version)});
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.out.startsWith("quillon-cli ")) << r.out.toStdString();
    }
}

// Three jobs share five files, so the files may finish in another order than they were given; the
// objects must still come in input order. The clean sample stands first and last, so a status
// taken from the first or last file would be 0, while the expected 1 comes from the files between.
TEST(Cli, VerifyJsonGivesOneObjectPerFileInInputOrderAndTheWorstStatus)
{
    const QStringList files{sample("clean"), sample("rule-errors"), sample("fatal"), sample("format-errors"), sample("clean")};
    const CliRun r = cli(QStringList{"verify", "--json", "--jobs", "3"} + files);
    EXPECT_EQ(r.status, 1);
    const auto objects = jsonLines(r.out);
    ASSERT_EQ(objects.size(), files.size());
    const QStringList outcomes{"clean", "content-errors", "fatal", "format-errors", "clean"};
    for (int i = 0; i < files.size(); ++i) {
        EXPECT_EQ(objects[i]["file"].toString(), files[i]);
        EXPECT_EQ(objects[i]["ban"].toString(), "76397250");
        EXPECT_EQ(objects[i]["outcome"].toString(), outcomes[i]);
    }
    EXPECT_EQ(objects[0]["formatCheck"].toObject()["code"].toInt(), 0);
    const QJsonArray errors = objects[1]["errors"].toArray();
    ASSERT_EQ(errors.size(), 3);
    // "id" keeps the marker as the error list prints it, with brackets and outer spaces, while
    // "code" is the bare text within: " 《AQ03》 " against "AQ03".
    EXPECT_EQ(errors[0].toObject()["id"].toString(), QStringLiteral(" 《AQ03》 "));
    EXPECT_EQ(errors[0].toObject()["code"].toString(), "AQ03");
    EXPECT_TRUE(objects[1]["errorList"].toString().contains("\r\n"));
    EXPECT_GT(objects[2]["fatal"].toObject()["count"].toInt(), 0);
    EXPECT_FALSE(objects[3]["formatCheck"].toObject()["report"].toString().isEmpty());
    // A clean file has no "errors" key at all, not an empty array, so readers of the JSON have to
    // test for its presence.
    EXPECT_FALSE(objects[0].contains("errors"));

    const CliRun clean = cli({"verify", sample("clean")});
    EXPECT_EQ(clean.status, 0);
    // The phrase says that the checked data has no errors. Its characters are set apart by two
    // spaces each, and the search matches only with that spacing.
    EXPECT_TRUE(QString::fromUtf8(clean.out).contains(QStringLiteral("審  核  資  料  無  誤")));
}

// Runs the same steps for both sealing schemes: seal, verify with the right VAN, with a wrong one
// and with none, then open again and compare byte for byte with the sample. Each scheme gets a
// folder of its own so that the sealed file can keep the name that gives its BAN.
TEST(Cli, SealedFilingsRoundTripWithTheVanFromStandardInput)
{
    QTemporaryDir dir;
    for (bool legacy : {false, true}) {
        const QString sealed = dir.filePath(legacy ? "legacy/76397250.C01" : "aes/76397250.C01");
        QDir().mkpath(QFileInfo(sealed).path());
        QStringList args{"encrypt", "--van-stdin", sample("clean"), sealed};
        // Index 1 is the place right after the command word, which gives "encrypt --legacy
        // --van-stdin IN OUT".
        if (legacy) args.insert(1, "--legacy");
        ASSERT_EQ(cli(args, "987654321\n").status, 0);

        const auto ok = jsonLines(cli({"verify", "--json", "--van-stdin", sealed}, "987654321\n").out);
        ASSERT_EQ(ok.size(), 1);
        EXPECT_EQ(ok[0]["outcome"].toString(), "clean");

        const CliRun wrong = cli({"verify", "--json", "--van-stdin", sealed}, "111111111\n");
        EXPECT_EQ(wrong.status, 3);
        EXPECT_EQ(jsonLines(wrong.out).value(0)["outcome"].toString(), "decrypt-failed");
        // With a wrong VAN there is no plain text to check, so the object must not carry a format
        // check that could be read as a result.
        EXPECT_FALSE(jsonLines(wrong.out).value(0).contains("formatCheck"));

        // Standard input is empty here. End of file before any VAN counts as "cancelled", which
        // keeps a VAN that was not given apart from one that did not fit.
        const CliRun none = cli({"verify", "--json", "--van-stdin", sealed});
        EXPECT_EQ(jsonLines(none.out).value(0)["outcome"].toString(), "cancelled");

        // Both passes open into this same path, so the second pass also replaces the file that the
        // first one left.
        const QString opened = dir.filePath("opened.C01");
        ASSERT_EQ(cli({"decrypt", "--van-stdin", sealed, opened}, "987654321\n").status, 0);
        EXPECT_EQ(quillon::test::readBytes(opened), quillon::test::readBytes(sample("clean")));
    }
}

// A plain filing is known by its name matching the BAN in its first field. Under the name "copy of
// 76397250.C01" the BAN read from the name is "copy of 76397250", which does not match, so the
// file is treated as sealed and cannot be decrypted. The note has to explain that to the user.
TEST(Cli, APlainFilingUnderAnotherNameIsSaidToBeTakenForASealedOne)
{
    QTemporaryDir dir;
    const QString renamed = dir.filePath("copy of 76397250.C01");
    ASSERT_TRUE(QFile::copy(sample("clean"), renamed));
    const QString note = "taken for a sealed filing: its name gives the BAN \"copy of 76397250\", and a plain "
                         "filing is named after the BAN in its first field (BAN.C01)";

    const CliRun json = cli({"verify", "--json", "--van-stdin", renamed}, "987654321\n");
    EXPECT_EQ(json.status, 3);
    ASSERT_EQ(jsonLines(json.out).size(), 1);
    EXPECT_EQ(jsonLines(json.out)[0]["outcome"].toString(), "decrypt-failed");
    EXPECT_EQ(jsonLines(json.out)[0]["note"].toString(), note);

    const CliRun text = cli({"verify", "--van-stdin", renamed}, "987654321\n");
    // In the text form the same note goes to standard error, after the program's name and the
    // file, while the JSON form carries it in the object.
    EXPECT_TRUE(text.err.contains(("quillon-cli: " + renamed + ": " + note + "\n").toUtf8())) << text.err.toStdString();

    // Without a VAN the tool does not get as far as decrypting, so the hint has to be part of the
    // message that says why the file was left.
    const CliRun none = cli({"verify", "--json", renamed});
    EXPECT_TRUE(jsonLines(none.out).value(0)["message"].toString().contains(note)) << none.out.toStdString();

    // A plain filing under its own name gets no note.
    EXPECT_FALSE(jsonLines(cli({"verify", "--json", sample("clean")}).out).value(0).contains("note"));
}

TEST(Cli, ABatchTakesOneVanFromStandardInputForAllItsSealedFilesAndNoneForPlainOnes)
{
    const QStringList batch{sample("clean"), sample("sealed-aes"), sample("rule-errors"), sample("sealed-legacy")};
    // The outcomes line up by index with the batch. The expected status is the worst of them: 1
    // where the only trouble is content errors, 3 as soon as one sealed file stays closed, even
    // though the plain files were verified.
    const struct {
        QStringList flags;
        QByteArray input;
        QStringList outcomes;
        int status;
        bool toldWhy; // the sealed ones are named on standard error with the reason
    } cases[] = {
        // The first line serves both sealed files; the second is never read as a VAN.
        {{"--van-stdin"}, "987654321\n111111111\n", {"clean", "clean", "content-errors", "clean"}, 1, false},
        {{"--van-stdin"}, "111111111\n987654321\n", {"clean", "decrypt-failed", "content-errors", "decrypt-failed"}, 3, false},
        // Without --van-stdin and without a terminal only the sealed files go without.
        {{}, "987654321\n", {"clean", "cancelled", "content-errors", "cancelled"}, 3, true},
    };
    for (const auto& c : cases) {
        // With three jobs the two sealed files may fall to different threads. Both still have to
        // get the one VAN line, whichever of them asks first.
        const CliRun run = cli(QStringList{"verify", "--json", "--jobs", "3"} + c.flags + batch, c.input);
        const auto objects = jsonLines(run.out);
        ASSERT_EQ(objects.size(), batch.size()) << run.err.toStdString();
        for (qsizetype i = 0; i < batch.size(); ++i) {
            EXPECT_EQ(objects[i]["file"].toString(), batch[i]);
            EXPECT_EQ(objects[i]["outcome"].toString(), c.outcomes[i]) << i << c.input.toStdString();
            const bool cancelled = c.outcomes[i] == QLatin1String("cancelled");
            EXPECT_EQ(objects[i].contains("message"), cancelled) << i;
            if (cancelled) {
                EXPECT_TRUE(objects[i]["message"].toString().contains("--van-stdin")) << i;
            }
            // The expected value is false for the plain files in the third case too, so this also
            // checks that they are not named as needing a VAN.
            EXPECT_EQ(run.err.contains(batch[i].toUtf8() + ": a VAN is needed"), c.toldWhy && cancelled) << i;
        }
        EXPECT_EQ(run.status, c.status) << c.input.toStdString();
    }
}

TEST(Cli, SaveTextWritesTheFramedListInCodePage950)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("list.txt");
    const CliRun r = cli({"verify", "--save-text", out, sample("rule-errors")});
    // Saving the list does not change the verdict: the status is still 1 for findings.
    EXPECT_EQ(r.status, 1);
    const QByteArray bytes = quillon::test::readBytes(out);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(bytes.contains("\r\n"));
    // The ideographic space U+3000 is E3 80 80 in UTF-8 and A1 40 in code page 950. The framed
    // list contains it, so these two checks tell the encoding from the bytes alone, without a
    // decoder.
    EXPECT_FALSE(bytes.contains("\xE3\x80\x80")) << "not UTF-8";
    EXPECT_TRUE(bytes.contains("\xA1\x40")) << "the ideographic space in code page 950";
}

TEST(Cli, ErrorPdfWritesAProtectedListForFilesWithFindings)
{
    QTemporaryDir dir;
    const CliRun r = cli({"verify", "--json", "--error-pdf", dir.path(), sample("rule-errors")});
    EXPECT_EQ(r.status, 1);
    // Only the outer folder exists before the run; the tool has to create the two levels below it.
    const QString pdf = dir.filePath(QStringLiteral("ErrLst/114/76397250-錯誤清單.pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf)) << r.err.toStdString();
    const auto facts = pdfFacts(pdf);
    EXPECT_TRUE(facts.opened) << facts.problem;
    EXPECT_TRUE(facts.aes256);
    EXPECT_FALSE(facts.copyAllowed);
    EXPECT_TRUE(facts.a4);

    QTemporaryDir none;
    EXPECT_EQ(cli({"verify", "--error-pdf", none.path(), sample("clean")}).status, 0);
    // AllEntries takes in folders, so not even an empty ErrLst may be left behind for a clean
    // file.
    EXPECT_TRUE(QDir(none.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty()) << "nothing for a clean file";
}

TEST(Cli, FormsWriteTheLabelTheDeliveryFormOrBoth)
{
    QTemporaryDir dir;
    const struct {
        const char* flag;
        int pages;
    } cases[] = {{"--label", 1}, {"--delivery", 1}, {"--all", 2}};
    for (const auto& c : cases) {
        const QString out = dir.filePath(QStringLiteral("forms%1.pdf").arg(QLatin1String(c.flag)));
        const CliRun r = cli({"forms", sample("clean"), QLatin1String(c.flag), "--pdf", out});
        ASSERT_EQ(r.status, 0) << c.flag << r.err.toStdString();
        const auto facts = pdfFacts(out);
        EXPECT_TRUE(facts.opened) << c.flag << facts.problem;
        EXPECT_EQ(facts.pages, c.pages) << c.flag;
    }
    // Three runs wrote three PDFs. QDir::Hidden makes leftovers with a leading dot count as well.
    // This check has to come before the locked PDF is written, which would be a fourth entry.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).size(), 3) << "no staging left";

    const QString locked = dir.filePath("locked.pdf");
    ASSERT_EQ(cli({"forms", sample("clean"), "--label", "--password-stdin", "--pdf", locked}, "secret123\n").status, 0);
    EXPECT_FALSE(pdfFacts(locked).opened) << "needs the password";
    // The wrong password differs from the right one in its last character only.
    EXPECT_FALSE(pdfFacts(locked, "secret124").opened);
    const auto opened = pdfFacts(locked, "secret123");
    EXPECT_TRUE(opened.opened) << opened.problem;
    EXPECT_EQ(opened.pages, 1);

    // Without --label, --delivery or --all there is nothing to print, and that is refused as wrong
    // usage.
    EXPECT_EQ(cli({"forms", sample("clean"), "--pdf", locked}).status, 2);
}

TEST(Cli, RunsThatPaintAtTheSameTimeKeepTheirPagesApart)
{
    // Each run stages its page images privately; in the program's one working folder they
    // overwrote and deleted each other's pages.
    QTemporaryDir dir;
    struct Painting {
        QStringList args;
        int status;
        QString pdf;
        int pages;
    };
    // Eight runs in all, alternating between two commands that both paint: four write forms of two
    // pages, four write an error list of one page. The differing page counts reveal a run that
    // picked up pages of the other kind.
    std::vector<Painting> runs;
    for (int i = 0; i < 4; ++i) {
        const QString forms = dir.filePath(QStringLiteral("forms%1.pdf").arg(i));
        runs.push_back({{"forms", sample("clean"), "--all", "--pdf", forms}, 0, forms, 2});
        const QString lists = dir.filePath(QStringLiteral("lists%1").arg(i));
        runs.push_back({{"verify", "--error-pdf", lists, sample("rule-errors")},
                        1,
                        lists + QStringLiteral("/ErrLst/114/76397250-錯誤清單.pdf"),
                        1});
    }
    // A QProcess can be neither copied nor moved, so a growing vector can hold it only through a
    // pointer.
    std::vector<std::unique_ptr<QProcess>> processes;
    // All processes are started before any is waited for, which is what makes them overlap; going
    // through cli() would run them one after another.
    for (const Painting& run : runs) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->start(qEnvironmentVariable("QUILLON_CLI"), run.args);
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        QProcess& p = *processes[i];
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), runs[i].status) << runs[i].args.join(' ').toStdString() << p.readAllStandardError().toStdString();
        EXPECT_EQ(pdfFacts(runs[i].pdf).pages, runs[i].pages) << runs[i].pdf.toStdString();
    }
    // Four PDFs and four list folders make eight entries. Only the top level is counted, hidden
    // names included.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).size(), 8) << "no staging left";
}

TEST(Cli, PathsThatAreNoFilingFilesAreRefusedBeforeAnythingIsReadOrAsked)
{
    QTemporaryDir dir;
    const QString missing = native(dir.filePath("missing/76397250.C01"));
    struct Case {
        QString path;
        QString why;
    };
    // A missing folder in the system's words.
#ifdef _WIN32
    std::vector<Case> cases = {{missing, qt_error_string(ERROR_PATH_NOT_FOUND)}};
    // Devices, in any folder.
    cases.push_back({"NUL", "not a regular file"});
    cases.push_back({native(dir.filePath("NUL")), "not a regular file"});
#else
    std::vector<Case> cases = {{missing, qt_error_string(ENOENT)}};
    // FIFOs and device files, where the system has them.
    const QString fifo = dir.filePath("76397250.C01");
    // The FIFO bears a proper filing name, so it can be refused only for its type. It has no
    // writer, and an ordinary open for reading would block until one came; the tool must therefore
    // look at the type first. Reading /dev/zero, in turn, would never reach an end.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    cases.push_back({fifo, "not a regular file"});
    cases.push_back({"/dev/zero", "not a regular file"});
#endif
    for (const auto& c : cases) {
        // A sealed-file path would ask for the VAN; a prompt here would wait for input.
        const CliRun r = cli({"verify", "--json", c.path});
        EXPECT_EQ(r.status, 3) << c.path.toStdString();
        // The whole of standard error is compared, so a prompt or a second message would fail the
        // test as well.
        EXPECT_EQ(r.err, ("quillon-cli: cannot read " + c.path + ": " + c.why + "\n").toLocal8Bit());
        const auto objects = jsonLines(r.out);
        ASSERT_EQ(objects.size(), 1);
        EXPECT_EQ(objects[0]["outcome"].toString(), "unreadable");
        for (const char* command : {"decrypt", "encrypt", "convert"}) {
            const CliRun other = cli({QString::fromLatin1(command), "--van-stdin", c.path, dir.filePath("out")}, "987654321\n");
            // For these paths convert ends with 2 where the other two commands end with 3.
            // Wrapping the literal in QByteArray makes the comparison one of text; two plain char
            // pointers would be compared by address.
            EXPECT_EQ(other.status, command == QByteArray("convert") ? 2 : 3) << command;
        }
    }

    const CliRun sealed = cli({"verify", sample("sealed-aes")});
    EXPECT_EQ(sealed.status, 3);
    EXPECT_TRUE(sealed.err.contains("a VAN is needed: give --van-stdin or run on a terminal")) << sealed.err.toStdString();

    // A file beyond what the tool can hold and number is refused by its size, unread (a
    // sparse file: the size is all that counts).
    const QString huge = dir.filePath("huge/76397250.C01");
    QDir().mkpath(QFileInfo(huge).path());
    QFile f(huge);
    // 2000 * 1024 * 1024 + 1 is 2,097,152,001 bytes, a single byte over the limit, so the test
    // sits right at the boundary.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(qint64(2000) * 1024 * 1024 + 1));
    f.close();
    const CliRun big = cli({"verify", "--json", huge});
    EXPECT_EQ(big.status, 3);
    EXPECT_EQ(big.err, QByteArray("quillon-cli: cannot read ") + huge.toUtf8() + ": larger than 2000 MiB\n");
}

// One run mixes a folder with a list file. The folder search has to go down into subfolders and
// accept the extension in lower case, since one filing is in/b/76397250.c01, and it has to pass
// over notes.txt.
TEST(Cli, ABatchNamesEveryFileAndEndsWithASummary)
{
    QTemporaryDir dir;
    const QString inFolder = dir.filePath("in/b/76397250.c01");
    QDir().mkpath(QFileInfo(inFolder).path());
    ASSERT_TRUE(QFile::copy(sample("rule-errors"), inFolder));
    ASSERT_TRUE(QFile::copy(sample("clean"), dir.filePath("in/76397250.C01")));
    ASSERT_TRUE(QFile::copy(sample("clean"), dir.filePath("in/notes.txt")));
    const QString list = dir.filePath("list");
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The list holds one path per line. gone.C01 does not exist and must still get its heading and
    // be counted as unreadable instead of dropping out of the report.
    f.write((sample("fatal") + "\n" + dir.filePath("gone.C01") + "\n").toUtf8());
    f.close();

    const CliRun r = cli({"verify", "--jobs", "3", native(dir.filePath("in")), "--files-from", list});
    EXPECT_EQ(r.status, 3);
    const QString out = QString::fromUtf8(r.out);
    // What a folder holds is named in the platform's form; a listed path as it stands.
    const QStringList order{native(dir.filePath("in/76397250.C01")), native(inFolder), sample("fatal"), dir.filePath("gone.C01")};
    // Starting at -1 lets one comparison catch two errors: indexOf returns -1 for a missing
    // heading, which is not greater than -1, and a heading out of order gives a position below the
    // one before.
    qsizetype at = -1;
    for (const QString& file : order) {
        const qsizetype next = out.indexOf(QStringLiteral("==> ") + file + QStringLiteral(" <==\n"));
        EXPECT_GT(next, at) << file.toStdString();
        at = next;
    }
    // The clean copy is the one clean file, rule-errors and fatal are the two with findings, and
    // gone.C01 is the unreadable one. A total of 4 also shows that notes.txt was not taken for a
    // filing.
    EXPECT_TRUE(out.endsWith("4 files: 1 clean, 2 with findings, 1 unreadable\n")) << out.right(200).toStdString();

    // A list named "-" is read from standard input.
    const CliRun stdinList =
        cli({"verify", "--json", "--files-from", "-"}, (sample("clean") + "\n" + sample("fatal") + "\n").toUtf8());
    EXPECT_EQ(jsonLines(stdinList.out).size(), 2);
}

TEST(Cli, FilesVerifiedOneAfterAnotherOnAThreadEachGiveWhatARunOfTheirOwnGives)
{
    // Every way a verification ends, each kind after each other kind, so that whatever one
    // file leaves in the thread's module, rules or error list shows in the next one's result.
    QTemporaryDir dir;
    QByteArray clean;
    {
        QFile f(sample("clean"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        clean = f.readAll();
    }
    QByteArray wrongYear = clean;
    wrongYear.replace("|1|114\r\n", "|1|111\r\n");
    // Each kind gets a folder of its own, so the first two can share the file name of the samples.
    // "no-data" writes an empty file. "other-ban" puts the clean bytes under a name that does not
    // fit the BAN in them, which leads to the path for sealed files.
    const struct {
        const char* kind;
        QByteArray bytes;
        const char* fileName;
    } made[] = {
        {"wrong-year", wrongYear, "76397250.C01"},
        {"no-data", QByteArray(), "76397250.C01"},
        {"other-ban", clean, "76397251.C01"},
    };
    QStringList kinds;
    for (const char* kind : {"clean", "rule-errors", "fatal", "format-errors", "sealed-aes", "sealed-legacy"})
        kinds << sample(kind);
    for (const auto& m : made) {
        const QString file = dir.filePath(QLatin1String(m.kind) + QLatin1Char('/') + QLatin1String(m.fileName));
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(m.bytes);
        kinds << file;
    }
    // Lists every ordered pair, a file followed by itself included. Nine kinds give 81 pairs and
    // so 162 entries, in which each kind comes directly after each other kind at least once.
    QStringList files;
    for (const QString& a : kinds)
        for (const QString& b : kinds) files << a << b;

    // One thread takes every file, or two share them; each thread reuses its emptied working
    // copy from file to file.
    for (const auto& [json, jobs] : {std::pair{true, "1"}, std::pair{false, "1"}, std::pair{true, "2"}}) {
        QStringList args{"verify", "--van-stdin"};
        if (json) args << "--json";
        const CliRun batch = cli(args + QStringList{"--jobs", jobs} + files, "987654321\n");
        // Each kind is verified once in a process of its own, where no earlier file can have left
        // anything behind. The output for the batch is then put together from these pieces in
        // batch order, so a new kind in the list needs no expected text written by hand.
        QHash<QString, QByteArray> alone;
        for (const QString& file : kinds) {
            const CliRun r = cli(args + QStringList{file}, "987654321\n");
            alone.insert(file, r.out);
        }
        QByteArray expected;
        for (const QString& file : files) expected += alone.value(file);
        if (json) {
            EXPECT_EQ(batch.out, expected);
        } else {
            // The text form closes a batch with its summary line.
            const qsizetype summary = batch.out.lastIndexOf(QByteArray::number(files.size()) + " files: ");
            // The search runs from the end for "162 files: ". A position above 0 rules out both a
            // missing summary (-1) and a summary with nothing before it.
            ASSERT_GT(summary, 0);
            // The match is byte for byte, so a run of one file has to print the same heading as a
            // batch does; only the summary may differ.
            EXPECT_EQ(batch.out.left(summary), expected);
        }
    }
}

TEST(Cli, ControlCharactersOfAFilingReachTheTerminalEscaped)
{
    QTemporaryDir dir;
    QByteArray bytes = quillon::test::readBytes(sample("format-errors"));
    // ESC ] 0 ; x BEL is the sequence by which common terminals set their window title to "x". It
    // is placed in a field of a sample that has format errors, so that the report quotes it.
    bytes.replace("76397250|0000001|", "76397250|0\x1b]0;x\x07|"); // an escape sequence in the serial
    const QString file = dir.filePath("76397250.C01");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const CliRun r = cli({"verify", file});
    EXPECT_FALSE(r.out.contains('\x1b'));
    EXPECT_FALSE(r.out.contains('\x07'));
    // The escape character must show up as the four visible characters \x1B; the doubled backslash
    // is only C++ spelling.
    EXPECT_TRUE(r.out.contains("\\x1B")) << r.out.toStdString();
}

// Both inputs have the same BAN and so want the same PDF name; the second gets "-2" before the
// extension. Staging files would show up next to ErrLst, which must be the only entry.
TEST(Cli, ErrorPdfsOfOneBanNeverReplaceEachOtherAndNoStaleListStays)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("ErrLst/114/76397250-錯誤清單.pdf"));
    const QString second = dir.filePath(QStringLiteral("ErrLst/114/76397250-錯誤清單-2.pdf"));
    const CliRun r = cli({"verify", "--json", "--error-pdf", dir.path(), sample("rule-errors"), sample("fatal")});
    EXPECT_EQ(r.status, 1);
    ASSERT_TRUE(QFileInfo::exists(first)) << r.err.toStdString();
    ASSERT_TRUE(QFileInfo::exists(second));
    EXPECT_NE(quillon::test::readBytes(first).size(), quillon::test::readBytes(second).size()) << "two different lists";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"ErrLst"});

    // The same BAN clean now: its older list goes, and the tool says so.
    const CliRun again = cli({"verify", "--error-pdf", dir.path(), sample("clean"), sample("fatal")});
    // The clean file still claims the first name and clears it, while the other filing keeps "-2"
    // as before. Had the fatal filing moved up to the free name, the first path would exist again.
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(second));
    EXPECT_TRUE(again.err.contains("removed the older error list")) << again.err.toStdString();

    const QString text = dir.filePath("list.txt");
    ASSERT_EQ(cli({"verify", "--save-text", text, sample("rule-errors")}).status, 1);
    ASSERT_TRUE(QFileInfo::exists(text));
    EXPECT_EQ(cli({"verify", "--save-text", text, sample("clean")}).status, 0);
    EXPECT_FALSE(QFileInfo::exists(text)) << "a clean file leaves no older list";

#ifndef _WIN32
    // A FIFO (or /dev/null) named for the list is neither removed nor replaced.
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(cli({"verify", "--save-text", fifo, sample("clean")}).status, 0);
    // With findings there is a list to write, and since the FIFO may not be replaced the run ends
    // with 3. With a clean file there is nothing to write, hence the 0 above.
    EXPECT_EQ(cli({"verify", "--save-text", fifo, sample("rule-errors")}).status, 3);
    struct stat st {};
    // lstat looks at the name itself and does not follow a link, so a link put in the FIFO's place
    // would not pass.
    EXPECT_TRUE(::lstat(QFile::encodeName(fifo).constData(), &st) == 0 && S_ISFIFO(st.st_mode)) << "the FIFO is gone";
#endif

    const QString input = dir.filePath("76397250.C01");
    ASSERT_TRUE(QFile::copy(sample("rule-errors"), input));
    // Writing the list over its own input would destroy the filing, so this is refused as wrong
    // usage and the bytes have to stay as they were.
    EXPECT_EQ(cli({"verify", "--save-text", input, input}).status, 2);
    EXPECT_EQ(quillon::test::readBytes(input), quillon::test::readBytes(sample("rule-errors")));
}

TEST(Cli, AVanFileServesABatchOnlyWhenItIsPrivate)
{
    QTemporaryDir dir;
    const QString vans = dir.filePath("vans");
    QFile f(vans);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A line that starts with # is skipped; the others hold a BAN and its VAN with a space between
    // them. The BAN is matched with the one the sealed file's name gives.
    f.write("# BAN VAN\n76397250 987654321\n");
    f.close();
    setOpenToOthers(vans, true);
    const CliRun open = cli({"verify", "--json", "--van-file", vans, sample("sealed-aes")});
    EXPECT_EQ(open.status, 3);
    EXPECT_TRUE(open.err.contains("can be read by others")) << open.err.toStdString();
    // A VAN file that others can read stops the whole run before any filing is reported, so not a
    // single object may appear.
    EXPECT_TRUE(open.out.isEmpty());

    setOpenToOthers(vans, false);
    const CliRun r =
        cli({"verify", "--json", "--van-file", vans, sample("sealed-aes"), sample("sealed-legacy"), sample("clean")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    for (const QJsonObject& o : jsonLines(r.out)) EXPECT_EQ(o["outcome"].toString(), "clean");
    // The VAN must not turn up in either stream, not even in a run that succeeds.
    EXPECT_FALSE(r.out.contains("987654321"));
    EXPECT_FALSE(r.err.contains("987654321"));
}

// Their JSON against the schema: app_CliJsonSchema, on the host.
TEST(Cli, ABatchOfEverySampleAndTestFilingNamesEachFinding)
{
    QTemporaryDir dir;
    const QString vans = dir.filePath("vans");
    QFile f(vans);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("76397250 987654321\n");
    f.close();
    setOpenToOthers(vans, false);
    const QString source = qEnvironmentVariable("QUILLON_SOURCE_DIR");
    // The two folders are searched for filings, and the device is added as a path of its own that
    // cannot be verified. It must get an object like the others and not end the batch.
    QStringList files{"--json", "--van-file", vans, native(source + "/samples"), native(source + "/tests/data"), kDevice};
    const CliRun r = cli(QStringList{"verify"} + files);
    ASSERT_GT(jsonLines(r.out).size(), 10);

    const QList<QJsonObject> objects = jsonLines(r.out);
    const auto rules = std::find_if(objects.begin(), objects.end(), [](const QJsonObject& o) {
        // The end of the path picks the sample by its folder, since the file name alone is shared
        // by many. The separators have to be converted because the tool reports files from a
        // folder in the platform's form.
        return o["file"].toString().endsWith(QDir::toNativeSeparators("/rule-errors/76397250.C01"));
    });
    ASSERT_NE(rules, objects.end());
    const QJsonArray found = (*rules)["errors"].toArray()[2].toObject()["findings"].toArray();
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0].toObject()["line"].toInt(), 5);
    EXPECT_EQ(found[2].toObject()["field"].toString(), "R_06");
    EXPECT_EQ(found[2].toObject()["kind"].toString(), "full-width");
    const auto device = std::find_if(objects.begin(), objects.end(), [](const QJsonObject& o) { return o["file"] == kDevice; });
    ASSERT_NE(device, objects.end());
    EXPECT_EQ((*device)["outcome"].toString(), "unreadable");
}

TEST(Cli, SealingChecksTheVanAndTheInputAndOpeningWritesAPrivateFile)
{
    QTemporaryDir dir;
#ifdef _WIN32
    // What a folder in the user's profile is: open to its owner alone, and so is what it holds.
    setOpenToOthers(dir.path(), false);
#endif
    const QString sealed = dir.filePath("76397250.C01");
    // A VAN has nine digits. The first two are one digit short and one too long; the third has
    // nine characters but a space among them, so a check of the length alone would let it through.
    for (const char* van : {"12345678\n", "1234567890\n", "1234 5678\n"}) {
        const CliRun r = cli({"encrypt", "--van-stdin", sample("clean"), sealed}, van);
        EXPECT_EQ(r.status, 3) << van;
        EXPECT_FALSE(QFileInfo::exists(sealed));
    }
    ASSERT_EQ(cli({"encrypt", "--van-stdin", sample("clean"), sealed}, "987654321\n").status, 0);
    const QString twice = dir.filePath("twice/76397250.C01");
    QDir().mkpath(QFileInfo(twice).path());
    // The input is already sealed, and sealing it again is refused unless --force is given. A
    // refusal must leave no output file.
    EXPECT_EQ(cli({"encrypt", "--van-stdin", sealed, twice}, "987654321\n").status, 3);
    EXPECT_FALSE(QFileInfo::exists(twice));
    EXPECT_EQ(cli({"encrypt", "--force", "--van-stdin", sealed, twice}, "987654321\n").status, 0);

    const QString opened = dir.filePath("opened.C01");
    ASSERT_EQ(cli({"decrypt", "--van-stdin", sealed, opened}, "987654321\n").status, 0);
#ifdef _WIN32
    EXPECT_TRUE(quillon::ownerOnly(opened)) << "in a folder that lets in only its owner";
#else
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(opened).constData(), &st), 0);
    // The mask removes the file type bits and leaves the permissions: read and write for the
    // owner, nothing for anyone else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
#endif
    EXPECT_EQ(quillon::test::readBytes(opened), quillon::test::readBytes(sample("clean")));
    EXPECT_EQ(cli({"decrypt", sealed, opened}).status, 3) << "no terminal, no --van-stdin";
    QFile old(opened);
    ASSERT_TRUE(quillon::test::writeBytes(opened, "old text"));
    // The old file has to be open before the next decrypt runs, because the checks below are about
    // what a reader sees who already holds it.
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
#ifdef _WIN32
    // An OUT another program holds open stays whole: Windows replaces no open file.
    EXPECT_EQ(cli({"decrypt", "--van-stdin", sealed, opened}, "987654321\n").status, 3);
    EXPECT_EQ(quillon::test::readBytes(opened), "old text");
    EXPECT_EQ(old.readAll(), "old text");
    old.close();
    ASSERT_EQ(cli({"decrypt", "--van-stdin", sealed, opened}, "987654321\n").status, 0);
    EXPECT_EQ(quillon::test::readBytes(opened), quillon::test::readBytes(sample("clean")));
#else
    // An OUT that exists is replaced by the whole plain text, and a reader that opened the
    // old one keeps reading it.
    ASSERT_EQ(cli({"decrypt", "--van-stdin", sealed, opened}, "987654321\n").status, 0);
    EXPECT_EQ(quillon::test::readBytes(opened), quillon::test::readBytes(sample("clean")));
    // This holds only if the new text is written to another file that then takes over the name.
    // Overwriting in place would change what the open handle reads.
    EXPECT_EQ(old.readAll(), "old text");
#endif
    // The pattern begins with a dot, so QDir::Hidden is needed; without it the list would be empty
    // even if working files had been left.
    EXPECT_EQ(QDir(dir.path()).entryList({".quillon-decrypt-*"}, QDir::Files | QDir::Hidden), QStringList());
}

TEST(Cli, ConvertRemovesAByteOrderMark)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in.txt");
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The literal is split because a hex escape in C++ takes in every hex digit that follows.
    // Joined together, \xBF would run on into 76397250 instead of ending after one byte.
    f.write("\xEF\xBB\xBF"
            "76397250|C01\r\n");
    f.close();
    const QString out = dir.filePath("out.txt");
    EXPECT_EQ(cli({"convert", in, out}).status, 0);
    EXPECT_EQ(quillon::test::readBytes(out), QByteArray("76397250|C01\r\n"));
    EXPECT_EQ(cli({"convert", dir.path(), out}).status, 3);
}

// The system's own notices keep their line breaks; only outside text is escaped.
TEST(Cli, TheTaxOfficeNoticeKeepsItsLineBreak)
{
    // The tool's tree without the tax-office table.
    QTemporaryDir tree;
    // The program is copied with its painting helper and c01.dat into a folder that has no
    // TaxAdd.dat, which brings out the notice under test. The local name cli hides the helper
    // function, and the changed environment needs a process of its own anyway.
    const QString from = QFileInfo(qEnvironmentVariable("QUILLON_CLI")).absolutePath();
    const QString cli = QFileInfo(qEnvironmentVariable("QUILLON_CLI")).fileName();
    for (const QString& file : {cli, QFileInfo(qEnvironmentVariable("QUILLON_PAINT")).fileName(), QStringLiteral("c01.dat")})
        ASSERT_TRUE(QFile::copy(from + "/" + file, tree.filePath(file))) << file.toStdString();
    QProcess p;
    // setProcessEnvironment replaces the whole environment, so the copy starts from the system's
    // and changes one variable; the program would otherwise lose the rest.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", tree.path());
    p.setProcessEnvironment(env);
    p.start(tree.filePath(cli), {"forms", sample("clean"), "--delivery", "--pdf", tree.filePath("d.pdf")});
    ASSERT_TRUE(p.waitForFinished(120000));
    // The absent table is worth a notice but is no failure: the form is still made and the status
    // stays 0.
    EXPECT_EQ(p.exitCode(), 0);
    const QByteArray err = p.readAllStandardError();
    // In the system's code page, as every message on standard error.
    EXPECT_TRUE(err.contains(QStringLiteral("TaxAdd.dat！\n媒體檔案遞送單").toLocal8Bit())) << err.toStdString();
    // \x0A as visible text would mean that the notice had gone through the escaping meant for
    // control characters in filings.
    EXPECT_FALSE(err.contains("\\x0A")) << err.toStdString();
}
