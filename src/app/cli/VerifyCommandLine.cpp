#include "VerifyCommandLine.h"

#include "CommandLine.h"
#include "ErrorListOutputs.h"
#include "InputFile.h"
#include "InputList.h"
#include "MemoryBudget.h"
#include "Terminal.h"
#include "Usage.h"
#include "VanFile.h"
#include "VerifyJob.h"

#include "environment/ThreadWorkingFolder.h"
#include "formatdef/Definitions.h"
#include "formatdef/IdHelpers.h"
#include "platform/Error.h"

#include <QHash>
#include <QMutex>
#include <QThread>

#include <cstdio>
#include <latch>
#include <thread>
#include <vector>

namespace quillon::cli {
namespace {

const char* const kVerifyHelp =
    "usage: quillon-cli verify [--json] [--definitions FILE] [--van-stdin] [--van-file FILE]\n"
    "                          [--save-text FILE] [--error-pdf DIR] [--jobs N]\n"
    "                          [--files-from FILE] FILE|DIR...\n"
    "\n"
    "Verifies each filing file as the desktop program's Verify command does and prints what\n"
    "its dialogs would show, each file's block headed by \"==> FILE <==\" and a batch closed by\n"
    "one summary line (or, with --json, one JSON object per file, in input order). Questions\n"
    "are answered No. A folder is searched for *.C01 files (any case) in its subfolders too, in\n"
    "the order of their paths. A sealed file asks for the VAN on the terminal without echo, or\n"
    "takes it from the first line of standard input with --van-stdin.\n"
    "\n"
    "  --json               one JSON object per file and line, described in\n"
    "                       /usr/share/doc/quillon/verify-json.schema.json\n"
    "  --definitions FILE   check against this table-definition document instead of the built-in one\n"
    "  --van-stdin          read the VAN from the first line of standard input\n"
    "  --van-file FILE      the VANs of a batch, one \"BAN VAN\" a line, picked by each file's BAN;\n"
    "                       FILE must be readable by its owner only; a BAN it does not list asks\n"
    "                       on the terminal or takes --van-stdin's\n"
    "  --save-text FILE     save the framed error list (code page 950); one input file only, never\n"
    "                       one of the input files; a file without findings removes an older FILE\n"
    "  --error-pdf DIR      write the error-list PDF of each file with findings into\n"
    "                       DIR/ErrLst/<year>/<BAN>-錯誤清單.pdf; the second file of the same BAN in\n"
    "                       the batch gets <BAN>-錯誤清單-2.pdf, the third -3, in input order; a file\n"
    "                       without findings removes an older PDF at its name\n"
    "  --jobs N, -j N       verify N files at a time (default: the number of cores)\n"
    "  --files-from FILE    read more paths from FILE, one a line (- for standard input)\n"
    "  -h, --help           show this help\n"
    "\n"
    "Exit status: 0 every file clean, 1 findings, 2 wrong usage, 3 a file could not be read or decrypted.\n";

struct VerifyOptions {
    bool json = false;
    bool vanStdin = false;
    QString definitions;
    QString vanFile;
    QString saveText;
    QString errorPdf;
    int jobs = 0;
    QStringList files;
    std::vector<qint64> sizes; // of each file when listed, -1 when not known then
};

// Empty when help was printed.
std::optional<VerifyOptions> parse(const QStringList& args)
{
    CommandLine line(QStringLiteral("verify"), kVerifyHelp);
    line.addFlag({QStringLiteral("json")});
    line.addFlag({QStringLiteral("van-stdin")});
    line.addValue({QStringLiteral("definitions")}, QStringLiteral("FILE"));
    line.addValue({QStringLiteral("van-file")}, QStringLiteral("FILE"));
    line.addValue({QStringLiteral("save-text")}, QStringLiteral("FILE"));
    line.addValue({QStringLiteral("error-pdf")}, QStringLiteral("DIR"));
    line.addValue({QStringLiteral("j"), QStringLiteral("jobs")}, QStringLiteral("N"));
    line.addValue({QStringLiteral("files-from")}, QStringLiteral("FILE"));
    if (!line.parse(args)) return std::nullopt;

    VerifyOptions o;
    o.json = line.isSet(QStringLiteral("json"));
    o.vanStdin = line.isSet(QStringLiteral("van-stdin"));
    o.definitions = line.value(QStringLiteral("definitions"));
    o.vanFile = line.value(QStringLiteral("van-file"));
    o.saveText = line.value(QStringLiteral("save-text"));
    o.errorPdf = line.value(QStringLiteral("error-pdf"));
    if (line.isSet(QStringLiteral("jobs"))) {
        bool ok = false;
        o.jobs = line.value(QStringLiteral("jobs")).toInt(&ok);
        if (!ok || o.jobs < 1) throw UsageError(QStringLiteral("verify: --jobs needs a positive number"));
    }
    const QString filesFrom = line.value(QStringLiteral("files-from"));
    if (filesFrom == QLatin1String("-") && o.vanStdin)
        throw UsageError(QStringLiteral("verify: --files-from - and --van-stdin both want standard input"));
    o.files = expandInputs(line.positional(), filesFrom, &o.sizes);
    if (o.files.isEmpty()) {
        // Only folders give no file: every other path is taken as one.
        if (!line.positional().isEmpty())
            throw UsageError(
                QStringLiteral("verify: %1 holds no filing (no *.C01 file)").arg(line.positional().join(QStringLiteral(", "))));
        if (!filesFrom.isEmpty()) {
            const QString list = filesFrom == QLatin1String("-") ? QStringLiteral("standard input") : filesFrom;
            throw UsageError(QStringLiteral("verify: %1 lists no filing (no *.C01 file)").arg(list));
        }
        throw UsageError(QStringLiteral("verify: no FILE given"));
    }
    if (!o.saveText.isEmpty() && o.files.size() != 1)
        throw UsageError(QStringLiteral("verify: --save-text takes exactly one FILE"));
    if (!o.saveText.isEmpty() && sameFile(o.saveText, o.files[0]))
        throw UsageError(QStringLiteral("verify: --save-text %1 is the input file").arg(o.saveText));
    return o;
}

// The text form: CR LF and lone CR become the terminal's line break, and no control
// character of a filing reaches the terminal.
QString forTerminal(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return visible(text, true);
}

void writeOut(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// The VAN of each file: from --van-file by its BAN, else once from standard input for the
// whole batch, else asked on the terminal. Why none could be had is kept for the report.
class VanChooser {
public:
    VanChooser(const VerifyOptions& o, const VanFile& vans) : m_o(o), m_vans(vans) {}

    std::optional<QString> operator()(const QString& file)
    {
        QMutexLocker lock(&m_lock);
        if (const auto listed = m_vans.vanFor(banOfFileName(file))) return listed;
        if (m_o.vanStdin) {
            if (!m_stdinRead) {
                m_stdinRead = true;
                try {
                    m_stdinVan = readStdinLine();
                } catch (const LineTooLong& e) {
                    m_stdinProblem = QString::fromStdString(e.what());
                }
            }
            if (!m_stdinProblem.isEmpty()) m_problems.insert(file, m_stdinProblem);
            return m_stdinVan;
        }
        const QString note = sealedFilingNote(banOfFileName(file));
        if (!stdinIsTerminal()) {
            m_problems.insert(file, vanNeededText() + QStringLiteral(" (%1)").arg(note));
            return std::nullopt;
        }
        complain(file + QStringLiteral(": ") + note);
        try {
            return askHidden(QStringLiteral("VAN for %1: ").arg(visible(file)));
        } catch (const LineTooLong& e) { // on a worker thread: told with the file's result
            m_problems.insert(file, QString::fromStdString(e.what()));
            return std::nullopt;
        }
    }

    QString problemOf(const QString& file)
    {
        QMutexLocker lock(&m_lock);
        return m_problems.value(file);
    }

private:
    const VerifyOptions& m_o;
    const VanFile& m_vans;
    QMutex m_lock;
    std::optional<QString> m_stdinVan;
    bool m_stdinRead = false;
    QString m_stdinProblem; // the VAN line was too long
    QHash<QString, QString> m_problems;
};

struct Tally {
    int clean = 0, findings = 0, unreadable = 0;
};

} // namespace

int VerifyCommandLine::run(const QStringList& args)
{
    const std::optional<VerifyOptions> parsed = parse(args);
    if (!parsed) return code(ExitStatus::Clean);
    const VerifyOptions& o = *parsed;

    // The built-in document, or the one named (a full official document works unchanged).
    std::optional<QJsonObject> fromFile;
    const QJsonObject* definitions = nullptr;
    if (o.definitions.isEmpty()) {
        definitions = embeddedDefinitions().get();
    } else {
        // A regular file of a bounded size: a FIFO would block, a device grow without end.
        if (const auto problem = inputFileProblem(o.definitions, kLargestDefinitions))
            return failed(QStringLiteral("--definitions: ") + *problem);
        try {
            fromFile = loadDefinitionsFile(o.definitions);
        } catch (const Error& e) {
            return failed(e.message());
        }
        if (!fromFile) {
            return failed(QStringLiteral("%1 is not a table-definition document").arg(o.definitions));
        }
        definitions = &*fromFile;
    }
    VanFile vans;
    if (!o.vanFile.isEmpty()) {
        if (const auto problem = vans.load(o.vanFile)) return failed(*problem);
    }
    VanChooser chooser(o, vans);
    const CliSeams::VanSource van = [&](const QString& file) { return chooser(file); };

    const int n = int(o.files.size());
    std::vector<VerifyJobResult> results(static_cast<size_t>(n));
    std::vector<char> done(static_cast<size_t>(n), 0);
    const int jobs = std::min(n, o.jobs > 0 ? o.jobs : std::max(1, QThread::idealThreadCount()));
    const bool progress = n > 1 && stderrIsTerminal();

    // Results are written as soon as every file before them is done, so that output and
    // the progress counter follow the input order. One thread at a time writes those that are
    // due, outside the lock: the others only hand in theirs and go on.
    QMutex outputLock;
    int written = 0, finished = 0;
    bool writing = false;
    ExitStatus status = ExitStatus::Clean;
    Tally tally;
    // Large files at once are limited by memory as well as by --jobs: a file holds its share
    // from its start until it was printed. One job at a time has nothing to share with.
    MemoryBudget budget(jobs > 1 ? MemoryBudget::ofSystem() : MemoryBudget::kCeiling);
    std::vector<qint64> needs(static_cast<size_t>(n), 0);
    QMutex startLock;
    int next = 0;

    // What a file prints is built on its worker, outside the output lock; the JSON of many
    // findings is made on the cores as it is written, a piece at a time.
    std::vector<JsonPieces> texts(static_cast<size_t>(n));
    auto prepare = [&](int i, VerifyJobResult& r) {
        if (r.report.outcome == VerifyOutcome::Cancelled && r.report.message.isEmpty())
            r.report.message = chooser.problemOf(o.files[i]);
        JsonPieces text;
        if (o.json) {
            text = reportJsonPieces(o.files[i], r);
            text.append("\n");
            text.buildIfSmall();
        } else {
            text.append(
                (QStringLiteral("==> ") + visible(o.files[i]) + QStringLiteral(" <==\n") + forTerminal(r.transcript)).toUtf8());
        }
        return text;
    };
    auto emit = [&](int i) {
        VerifyJobResult& r = results[size_t(i)];
        if (r.unreadable) complain(*r.unreadable);
        else if (!r.report.message.isEmpty() && r.report.outcome == VerifyOutcome::Cancelled)
            complain(o.files[i] + QStringLiteral(": ") + r.report.message);
        else if (r.report.outcome == VerifyOutcome::DecryptFailed && !o.json)
            complain(o.files[i] + QStringLiteral(": ") + r.report.sealedNote);
        texts[size_t(i)].write([](QByteArrayView piece) { std::fwrite(piece.data(), 1, size_t(piece.size()), stdout); });
        std::fflush(stdout);
        const ExitStatus s = exitStatusOf(r);
        status = std::max(status, s);
        (s == ExitStatus::Clean ? tally.clean : s == ExitStatus::Findings ? tally.findings : tally.unreadable)++;
        // A printed result is kept only for the outputs written after the batch, so that a
        // batch of large files does not hold every file's findings to its end.
        const bool keep = !o.errorPdf.isEmpty() || (i == 0 && !o.saveText.isEmpty());
        if (!keep) r = VerifyJobResult();
        budget.give(needs[size_t(i)]);
    };
    auto worker = [&] {
        // The working copies of each thread apart from the others', one reused from file to
        // file (a single file has nothing to reuse it for), and its card layouts and rule
        // tables, built once.
        std::optional<ThreadWorkingFolder> folder;
        if (n > 1) folder.emplace();
        VerifyJob job;
        for (;;) {
            int i;
            {
                // Files start in input order, each once its need fits: a file waiting for
                // memory never waits for one after it, which is all that keeps the budget
                // from locking up while finished files wait to be printed in order.
                QMutexLocker start(&startLock);
                i = next++;
                if (i >= n) break;
                const qint64 size = o.sizes[size_t(i)];
                needs[size_t(i)] = size >= 0 ? MemoryBudget::needOfSize(size) : MemoryBudget::needOf(o.files[i]);
                budget.take(needs[size_t(i)]);
            }
            VerifyJobResult result = job.run(o.files[i], definitions, van);
            JsonPieces text = prepare(i, result);
            QMutexLocker lock(&outputLock);
            results[size_t(i)] = std::move(result);
            texts[size_t(i)] = std::move(text);
            done[size_t(i)] = 1;
            ++finished;
            if (writing) continue; // the writing thread takes this one when it is due
            writing = true;
            while (written < n && done[size_t(written)]) {
                const int from = written;
                while (written < n && done[size_t(written)]) ++written;
                const int to = written, count = finished;
                lock.unlock();
                for (int k = from; k < to; ++k) emit(k);
                if (progress) std::fprintf(stderr, "\rverified %d of %d", count, n);
                lock.relock();
            }
            writing = false;
        }
    };
    // The workers start together once all are made: making a thread takes long while others
    // fault in fresh memory, and the last ones would start when the batch is nearly done.
    std::vector<std::thread> threads;
    std::latch go(1);
    for (int t = 1; t < jobs; ++t) threads.emplace_back([&] { go.wait(); worker(); });
    go.count_down();
    worker();
    for (auto& t : threads) t.join();
    if (progress) std::fputs("\n", stderr);
    if (!o.json && n > 1) {
        writeOut(QStringLiteral("%1 files: %2 clean, %3 with findings, %4 unreadable\n")
                     .arg(n)
                     .arg(tally.clean)
                     .arg(tally.findings)
                     .arg(tally.unreadable));
    }

    if (!o.saveText.isEmpty() && !results[0].unreadable) {
        if (!ErrorListOutputs::updateText(o.saveText, results[0])) status = ExitStatus::Unreadable;
    }
    if (!o.errorPdf.isEmpty()) {
        const ErrorListOutputs outputs(results);
        int lists = 0;
        for (const VerifyJobResult& r : results) lists += r.report.errorList.isEmpty() ? 0 : 1;
        const bool pdfProgress = lists > 1 && stderrIsTerminal();
        int pdfs = 0;
        for (size_t i = 0; i < results.size(); ++i) {
            if (results[i].unreadable) continue;
            if (!outputs.updatePdf(o.errorPdf, i)) status = ExitStatus::Unreadable;
            if (!results[i].report.errorList.isEmpty() && pdfProgress)
                std::fprintf(stderr, "\rwrote error-list PDF %d of %d", ++pdfs, lists);
        }
        if (pdfProgress) std::fputs("\n", stderr);
    }
    return code(status);
}

} // namespace quillon::cli
