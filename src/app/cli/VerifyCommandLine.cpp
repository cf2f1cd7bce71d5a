// quillon-cli verify: the Verify command over one or more files, as text or JSON lines.
#include "Commands.h"
#include "Terminal.h"
#include "Usage.h"
#include "VerifyJob.h"

#include "formatdef/Definitions.h"
#include "platform/AnsiCodec.h"
#include "platform/Error.h"
#include "platform/SaveFileCommit.h"

#include <QFile>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace quillon::cli {
namespace {

const char* const kVerifyHelp =
    "usage: quillon-cli verify [--json] [--definitions FILE] [--van-stdin] [--save-text FILE]\n"
    "                          [--error-pdf DIR] [--jobs N] FILE...\n"
    "\n"
    "Verifies each filing file as the desktop program's Verify command does and prints what\n"
    "its dialogs would show (or, with --json, one JSON object per file, in input order).\n"
    "Questions are answered No. A sealed file asks for the VAN on the terminal without echo,\n"
    "or takes it from the first line of standard input with --van-stdin.\n"
    "\n"
    "  --json               one JSON object per file and line\n"
    "  --definitions FILE   check against this table-definition document instead of the built-in one\n"
    "  --van-stdin          read the VAN from the first line of standard input\n"
    "  --save-text FILE     save the framed error list (code page 950); one input file only\n"
    "  --error-pdf DIR      write the error-list PDF of each file with findings into DIR\n"
    "  --jobs N             verify N files at a time (default: the number of cores)\n"
    "\n"
    "Exit status: 0 every file clean, 1 findings, 2 wrong usage, 3 a file could not be read or decrypted.\n";

struct VerifyOptions {
    bool json = false;
    bool vanStdin = false;
    QString definitions;
    QString saveText;
    QString errorPdf;
    int jobs = 0;
    QStringList files;
};

VerifyOptions parse(const QStringList& args)
{
    VerifyOptions o;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&] { return takeValue(args, i, QStringLiteral("verify")); };
        if (a == QLatin1String("--json")) o.json = true;
        else if (a == QLatin1String("--van-stdin")) o.vanStdin = true;
        else if (a == QLatin1String("--definitions")) o.definitions = value();
        else if (a == QLatin1String("--save-text")) o.saveText = value();
        else if (a == QLatin1String("--error-pdf")) o.errorPdf = value();
        else if (a == QLatin1String("--jobs")) {
            bool ok = false;
            o.jobs = value().toInt(&ok);
            if (!ok || o.jobs < 1) throw UsageError(QStringLiteral("verify: --jobs needs a positive number"));
        } else if (a == QLatin1String("--")) {
            o.files += args.mid(i + 1);
            break;
        } else if (a.startsWith(QLatin1String("--"))) throw UsageError(QStringLiteral("verify: unknown option %1").arg(a));
        else o.files.append(a);
    }
    if (o.files.isEmpty()) throw UsageError(QStringLiteral("verify: no FILE given"));
    if (!o.saveText.isEmpty() && o.files.size() != 1) throw UsageError(QStringLiteral("verify: --save-text takes exactly one FILE"));
    return o;
}

// The text form: CR LF and lone CR become the terminal's line break.
QString forTerminal(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void writeOut(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace

int runVerify(const QStringList& args)
{
    if (args.contains(QStringLiteral("--help"))) {
        std::fputs(kVerifyHelp, stdout);
        return 0;
    }
    const VerifyOptions o = parse(args);

    // The built-in document, or the one named (a full official document works unchanged).
    std::optional<QJsonObject> fromFile;
    const QJsonObject* definitions = nullptr;
    if (o.definitions.isEmpty()) {
        definitions = embeddedDefinitions().get();
    } else {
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

    // The VAN: once from standard input for the whole batch, or asked per file on the terminal.
    std::optional<QString> stdinVan;
    bool stdinRead = false;
    QMutex vanLock;
    CliSeams::VanSource van = [&](const QString& file) -> std::optional<QString> {
        QMutexLocker lock(&vanLock);
        if (o.vanStdin) {
            if (!stdinRead) {
                stdinVan = readStdinLine();
                stdinRead = true;
            }
            return stdinVan;
        }
        return askHidden(QStringLiteral("VAN for %1: ").arg(file));
    };

    const int n = int(o.files.size());
    std::vector<VerifyJobResult> results(static_cast<size_t>(n));
    std::atomic<int> next{0}, finished{0};
    const int jobs = std::min(n, o.jobs > 0 ? o.jobs : std::max(1, QThread::idealThreadCount()));
    const bool progress = n > 1 && stderrIsTerminal();

    auto worker = [&] {
        for (int i = next++; i < n; i = next++) {
            results[size_t(i)] = runVerifyJob(o.files[i], definitions, van);
            const int f = ++finished;
            if (progress) std::fprintf(stderr, "\rverified %d of %d", f, n);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 1; t < jobs; ++t) threads.emplace_back(worker);
    worker();
    for (auto& t : threads) t.join();
    if (progress) std::fputs("\n", stderr);

    int status = 0;
    for (int i = 0; i < n; ++i) {
        const VerifyJobResult& r = results[size_t(i)];
        if (o.json) writeOut(reportJson(o.files[i], r.report) + QLatin1Char('\n'));
        else writeOut(forTerminal(r.transcript));
        status = std::max(status, exitStatusOf(r.report.outcome));
        if (!o.saveText.isEmpty() && !r.report.errorList.isEmpty()) {
            if (!saveWholeFile(o.saveText, toAnsi(r.report.errorList)))
                status = failed(QStringLiteral("cannot write %1").arg(o.saveText));
        }
        if (!o.errorPdf.isEmpty() && !r.report.errorList.isEmpty()) {
            if (!writeErrorListPdf(o.errorPdf, r.report)) status = 3;
        }
    }
    return status;
}

} // namespace quillon::cli
