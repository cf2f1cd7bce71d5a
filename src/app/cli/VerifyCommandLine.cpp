#include "VerifyCommandLine.h"

#include "CommandLine.h"
#include "ErrorListOutputs.h"
#include "InputList.h"
#include "MemoryBudget.h"
#include "Terminal.h"
#include "Usage.h"
#include "VanFile.h"
#include "environment/InputFile.h"

#include "environment/ThreadWorkingFolder.h"
#include "formatdef/Definitions.h"
#include "formatdef/IdHelpers.h"
#include "platform/OrderedHandOff.h"
#include "quillon/Verifier.h"

#include <QFile>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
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

void writeOut(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// The library's verifier with the document the options name (the built-in one when none).
std::optional<Verifier> makeVerifier(const VerifyOptions& o)
{
    VerifierOptions options;
    if (!o.definitions.isEmpty()) options.definitionsFile = std::filesystem::path(QFile::encodeName(o.definitions).toStdString());
    try {
        return std::optional<Verifier>(std::in_place, std::move(options));
    } catch (const Failure& e) {
        complain(QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

// Where each file's VAN comes from: --van-file by its BAN, else once from standard input
// for the whole batch, else asked on the terminal. Asked only when the file is sealed.
class VanChooser {
public:
    VanChooser(const VerifyOptions& o, const VanFile& vans) : m_o(o), m_vans(vans) {}

    FilingInput inputFor(const QString& file)
    {
        FilingInput input = FilingInput::fromFile(std::filesystem::path(QFile::encodeName(file).toStdString()));
        input.fileName = file.toStdString();
        if (const auto listed = m_vans.vanFor(banOfFileName(file))) {
            input.van = listed->toStdString();
        } else if (m_o.vanStdin) {
            input.askVan = [this](const std::string&) { return fromStdin(); };
        } else if (!stdinIsTerminal()) {
            input.askVan = [](const std::string& note) -> std::optional<std::string> {
                throw Failure((vanNeededText() + QStringLiteral(" (%1)").arg(QString::fromStdString(note))).toStdString());
            };
        } else {
            input.askVan = [this, file](const std::string& note) { return fromTerminal(file, note); };
        }
        return input;
    }

private:
    static std::optional<std::string> standard(const std::optional<QString>& van)
    {
        return van ? std::optional<std::string>(van->toStdString()) : std::nullopt;
    }

    // A line too long to be a VAN refuses every file that wants it, each with the reason.
    std::optional<std::string> fromStdin()
    {
        QMutexLocker lock(&m_lock);
        if (!m_stdinRead) {
            m_stdinRead = true;
            try {
                m_stdinVan = readStdinLine();
            } catch (const LineTooLong& e) {
                m_stdinProblem = QString::fromStdString(e.what());
            }
        }
        if (!m_stdinProblem.isEmpty()) throw Failure(m_stdinProblem.toStdString());
        return standard(m_stdinVan);
    }

    // One prompt at a time on the terminal, after why it is asked.
    std::optional<std::string> fromTerminal(const QString& file, const std::string& note)
    {
        QMutexLocker lock(&m_lock);
        complain(file + QStringLiteral(": ") + QString::fromStdString(note));
        try {
            return standard(askHidden(QStringLiteral("VAN for %1: ").arg(visible(file))));
        } catch (const LineTooLong& e) { // on a worker thread: told with the file's result
            throw Failure(e.what());
        }
    }

    const VerifyOptions& m_o;
    const VanFile& m_vans;
    QMutex m_lock;
    std::optional<QString> m_stdinVan;
    bool m_stdinRead = false;
    QString m_stdinProblem; // the VAN line was too long
};

// A batch on --jobs threads: files start in input order as memory allows, and are handed on
// to be printed in input order, each as soon as every file before it was.
class Batch {
public:
    Batch(const VerifyOptions& o, const Verifier& verifier, VanChooser& vans)
        : m_o(o),
          m_verifier(verifier),
          m_vans(vans),
          m_n(int(o.files.size())),
          m_jobs(std::min(m_n, o.jobs > 0 ? o.jobs : std::max(1, QThread::idealThreadCount()))),
          m_progress(m_n > 1 && stderrIsTerminal()),
          // Large files at once are limited by memory as well as by --jobs: a file holds its
          // share from its start until it was printed. One job at a time has nothing to share.
          m_budget(m_jobs > 1 ? MemoryBudget::ofSystem() : MemoryBudget::kCeiling),
          m_results(size_t(m_n)),
          m_texts(size_t(m_n)),
          m_needs(size_t(m_n), 0),
          m_handOff(m_n, [this](qsizetype i) { print(int(i)); })
    {}

    void run()
    {
        // The workers start together once all are made: making a thread takes long while
        // others fault in fresh memory, and the last ones would start when the batch is
        // nearly done. The gate is a condition, not a std::latch: the latch of the compiler's
        // library for Windows waits without a futex and can miss its wake-up, leaving a
        // worker asleep that the batch then waits for at its end.
        std::vector<std::thread> threads;
        std::mutex gateLock;
        std::condition_variable gateOpened;
        bool open = false;
        for (int t = 1; t < m_jobs; ++t)
            threads.emplace_back([&] {
                {
                    std::unique_lock<std::mutex> hold(gateLock);
                    gateOpened.wait(hold, [&] { return open; });
                }
                work();
            });
        {
            std::lock_guard<std::mutex> hold(gateLock);
            open = true;
        }
        gateOpened.notify_all();
        work();
        for (auto& t : threads) t.join();
        if (m_progress) std::fputs("\n", stderr);
    }

    ExitStatus status() const { return m_status; }
    QString summary() const
    {
        return QStringLiteral("%1 files: %2 clean, %3 with findings, %4 unreadable\n")
            .arg(m_n)
            .arg(m_clean)
            .arg(m_findings)
            .arg(m_unreadable);
    }
    const std::vector<VerifyResult>& results() const { return m_results; }

private:
    void work()
    {
        // The working copies of each thread apart from the others', one reused from file to
        // file (a single file has nothing to reuse it for).
        std::optional<ThreadWorkingFolder> folder;
        if (m_n > 1) folder.emplace();
        for (int i; (i = start()) < m_n;) {
            VerifyResult result = m_verifier.verify(m_vans.inputFor(m_o.files[i]));
            m_texts[size_t(i)] = textOf(i, result);
            m_results[size_t(i)] = std::move(result);
            const int count = ++m_finished;
            const auto [from, to] = m_handOff.finish(i);
            if (from < to && m_progress) std::fprintf(stderr, "\rverified %d of %d", count, m_n);
        }
    }

    // The next file in input order, once its need fits: a file waiting for memory never
    // waits for one after it, which is all that keeps the budget from locking up while
    // finished files wait to be printed in order.
    int start()
    {
        QMutexLocker lock(&m_startLock);
        const int i = m_next++;
        if (i >= m_n) return m_n;
        const qint64 size = m_o.sizes[size_t(i)];
        m_needs[size_t(i)] = size >= 0 ? MemoryBudget::needOfSize(size) : MemoryBudget::needOf(m_o.files[i]);
        m_budget.take(m_needs[size_t(i)]);
        return i;
    }

    // What a file prints, built on its worker before its turn. The JSON of the rules' errors
    // can be megabytes: it is made on the cores as it is written, at its turn, never whole.
    std::vector<std::string> textOf(int i, const VerifyResult& r) const
    {
        std::vector<std::string> text;
        if (m_o.json) {
            if (r.outcome() == Outcome::ContentErrors) return text;
            writeJson(r, [&](std::string_view piece) { text.emplace_back(piece); });
            text.emplace_back("\n");
        } else {
            const QString transcript = forTerminal(QString::fromUtf8(r.transcript()));
            text.push_back(
                (QStringLiteral("==> ") + visible(m_o.files[i]) + QStringLiteral(" <==\n") + transcript).toStdString());
        }
        return text;
    }

    // Runs in input order, one file at a time.
    void print(int i)
    {
        VerifyResult& r = m_results[size_t(i)];
        if (r.outcome() == Outcome::Unreadable) complain(QString::fromStdString(r.message()));
        else if (r.outcome() == Outcome::Cancelled && !r.message().empty())
            complain(m_o.files[i] + QStringLiteral(": ") + QString::fromStdString(r.message()));
        else if (r.outcome() == Outcome::DecryptFailed && !m_o.json)
            complain(m_o.files[i] + QStringLiteral(": ") + QString::fromStdString(r.note()));
        std::vector<std::string>& text = m_texts[size_t(i)];
        const auto out = [](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); };
        if (m_o.json && r.outcome() == Outcome::ContentErrors) {
            writeJson(r, out);
            out("\n");
        }
        for (const std::string& piece : text) out(piece);
        std::fflush(stdout);
        text = {};
        const int s = r.exitStatus();
        m_status = std::max(m_status, ExitStatus(s));
        (s == code(ExitStatus::Clean) ? m_clean : s == code(ExitStatus::Findings) ? m_findings : m_unreadable)++;
        // A printed result is kept only for the outputs written after the batch, so that a
        // batch of large files does not hold every file's findings to its end.
        const bool keep = !m_o.errorPdf.isEmpty() || (i == 0 && !m_o.saveText.isEmpty());
        if (!keep) r = VerifyResult();
        m_budget.give(m_needs[size_t(i)]);
    }

    const VerifyOptions& m_o;
    const Verifier& m_verifier;
    VanChooser& m_vans;
    const int m_n, m_jobs;
    const bool m_progress;
    MemoryBudget m_budget;
    std::vector<VerifyResult> m_results;
    std::vector<std::vector<std::string>> m_texts;
    std::vector<qint64> m_needs;
    QMutex m_startLock;
    int m_next = 0;
    std::atomic<int> m_finished{0};
    // Touched by print() only, one file at a time.
    ExitStatus m_status = ExitStatus::Clean;
    int m_clean = 0, m_findings = 0, m_unreadable = 0;
    OrderedHandOff m_handOff;
};

// --save-text and --error-pdf, once the batch is printed; false when one was not written.
bool writeErrorLists(const VerifyOptions& o, const std::vector<VerifyResult>& results)
{
    bool written = true;
    if (!o.saveText.isEmpty() && results[0].outcome() != Outcome::Unreadable) {
        written = ErrorListOutputs::updateText(o.saveText, results[0]) && written;
    }
    if (o.errorPdf.isEmpty()) return written;
    const ErrorListOutputs outputs(results);
    int lists = 0;
    for (const VerifyResult& r : results) lists += r.errorList().empty() ? 0 : 1;
    const bool pdfProgress = lists > 1 && stderrIsTerminal();
    int pdfs = 0;
    for (size_t i = 0; i < results.size(); ++i) {
        if (results[i].outcome() == Outcome::Unreadable) continue;
        written = outputs.updatePdf(o.errorPdf, i) && written;
        if (!results[i].errorList().empty() && pdfProgress)
            std::fprintf(stderr, "\rwrote error-list PDF %d of %d", ++pdfs, lists);
    }
    if (pdfProgress) std::fputs("\n", stderr);
    return written;
}

} // namespace

int VerifyCommandLine::run(const QStringList& args)
{
    const std::optional<VerifyOptions> parsed = parse(args);
    if (!parsed) return code(ExitStatus::Clean);
    const VerifyOptions& o = *parsed;

    // A regular file of a bounded size: a FIFO would block, a device grow without end.
    if (!o.definitions.isEmpty()) {
        if (const auto problem = inputFileProblem(o.definitions, kLargestDefinitions))
            return failed(QStringLiteral("--definitions: ") + *problem);
    }
    const std::optional<Verifier> verifier = makeVerifier(o);
    if (!verifier) return code(ExitStatus::Unreadable);

    VanFile vans;
    if (!o.vanFile.isEmpty()) {
        if (const auto problem = vans.load(o.vanFile)) return failed(*problem);
    }
    VanChooser chooser(o, vans);

    Batch batch(o, *verifier, chooser);
    batch.run();

    if (!o.json && o.files.size() > 1) writeOut(batch.summary().toUtf8());
    ExitStatus status = batch.status();
    if (!writeErrorLists(o, batch.results())) status = ExitStatus::Unreadable;
    return code(status);
}

} // namespace quillon::cli
