/*
 * Runs the HTTP verification service from argument parsing to exit status. run() turns the options
 * into ServiceOptions, loads the service library, binds, prints the address and then stays in the
 * service's run() until it is told to stop. Stopping is the work of StopOnSignal: a signal handler
 * writes to a pipe, and a thread reading that pipe calls stop() on the service or ends the
 * process. Wrong options throw UsageError before the library is loaded.
 */
#include "ServeCommandLine.h"

#include "CommandLine.h"
#include "ProgramModule.h"
#include "ServeBackend.h"
#include "Service.h"
#include "Usage.h"

#include "environment/CleanupOnSignal.h"
#include "environment/FolderLayout.h"

#include <QDir>
#include <QRegularExpression>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <atomic>
#include <memory>
#include <chrono>
#include <cstdio>
#include <thread>

namespace quillon::cli {
namespace {

const char* const kHelp =
    "usage: quillon-cli serve [--listen ADDR:PORT] [--threads N] [--max-body SIZE] [--max-inflight N]\n"
    "\n"
    "Verifies filings sent over HTTP, as `verify --json` does, and serves a web page for it.\n"
    "  POST /v1/verify?name=FILE   the body is the filing; the answer is the JSON object of\n"
    "                             verify --json (Accept: text/plain gives the error list,\n"
    "                             application/pdf its PDF); header X-Quillon-VAN opens a sealed one\n"
    "  POST /v1/forms?name=FILE&form=label|delivery|all   the forms as one PDF\n"
    "  GET /   the web page      GET /healthz   ok      GET /metrics   Prometheus text\n"
    "\n"
    "--listen ADDR:PORT   where to listen (default 127.0.0.1:8080; port 0 takes a free one)\n"
    "--threads N          workers answering requests (default: one per core)\n"
    "--max-body SIZE      the largest filing taken, in bytes or with K, M, G (default 64M)\n"
    "--max-inflight N     filings verified at once; more are told 503 (default: the workers)\n"
    "--max-connections N  connections waiting for a worker; more are told 503 (default 4 per worker)\n"
    "\n"
    "It prints one line with its address when it is ready. SIGTERM or SIGINT stops it once the\n"
    "requests in flight are answered (at most 20 seconds); a second signal stops it at once.\n"
    "Exit status: 0 stopped, 2 wrong usage, 3 it could not listen.\n";

// The fallback is returned without the range check, so parse() can pass 0 for "not given", a value
// nobody can enter.
int positiveNumber(const CommandLine& line, const QString& name, int fallback)
{
    if (!line.isSet(name)) return fallback;
    bool ok = false;
    const int n = line.value(name).toInt(&ok);
    if (!ok || n < 1 || n > 4096) throw UsageError(QStringLiteral("serve: --%1 takes a number from 1 to 4096").arg(name));
    return n;
}

// Units are powers of 1024 whichever way they are spelt: 64M, 64MB and 64MiB all give 64 << 20 =
// 67108864. A B without K, M or G before it does not match.
qint64 sizeOf(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,12})([KMG]i?B?)?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = form.match(text);
    if (!m.hasMatch()) throw UsageError(QStringLiteral("serve: --max-body takes a size such as 64M"));
    qint64 n = m.captured(1).toLongLong();
    const QChar unit = m.captured(2).isEmpty() ? QChar() : m.captured(2).at(0).toUpper();
    const int shift = unit == QLatin1Char('K') ? 10 : unit == QLatin1Char('M') ? 20 : unit == QLatin1Char('G') ? 30 : 0;
    n <<= shift;
    // The bound is 2000 << 20 = 2097152000 bytes, so 1G passes and 2G (2147483648) is refused.
    if (n < 1 || n > (qint64(2000) << 20))
        throw UsageError(QStringLiteral("serve: --max-body is from 1 byte to 2000M, the largest filing read"));
    return n;
}

serve::ServiceOptions parse(const CommandLine& line)
{
    serve::ServiceOptions o;
    if (line.isSet(QStringLiteral("listen"))) {
        const QString listen = line.value(QStringLiteral("listen"));
        // The last colon parts the port from an IPv6 address, which has colons of its own:
        // "[::1]:8080" gives port 8080 and, with the brackets taken off below, host "::1". An
        // empty host such as ":8080" is refused.
        const qsizetype colon = listen.lastIndexOf(QLatin1Char(':'));
        bool ok = false;
        const int port = colon > 0 ? listen.mid(colon + 1).toInt(&ok) : 0;
        if (colon <= 0 || !ok || port < 0 || port > 65535)
            throw UsageError(QStringLiteral("serve: --listen takes ADDR:PORT, such as 127.0.0.1:8080"));
        o.host = listen.left(colon);
        if (o.host.startsWith(QLatin1Char('[')) && o.host.endsWith(QLatin1Char(']'))) o.host = o.host.mid(1, o.host.size() - 2);
        o.port = port;
    }
    o.threads = positiveNumber(line, QStringLiteral("threads"), 0);
    o.maxInflight = positiveNumber(line, QStringLiteral("max-inflight"), 0);
    o.maxConnections = positiveNumber(line, QStringLiteral("max-connections"), 0);
    // Without the option, the default that ServiceOptions carries stays in force.
    if (line.isSet(QStringLiteral("max-body"))) o.maxBody = sizeOf(line.value(QStringLiteral("max-body")));
    return o;
}

// The service library beside the executable, with the HTTP library it brings.
const serve::ServeEntry* loadServeLibrary()
{
    const auto entryOf = reinterpret_cast<QuillonCliServeEntryFunction>(loadProgramModule(
        serve::kServeLibraryName, serve::kServeEntrySymbol, QStringLiteral("serve"), QStringLiteral("serve needs it")));
    if (!entryOf) return nullptr;
    const serve::ServeEntry* entry = entryOf();
    // The version is compared before anything else in the entry is used, as run() goes on to call
    // makeService through it.
    if (!entry || entry->version != serve::kServeEntryVersion) {
        complain(QStringLiteral("cannot serve: %1 does not belong to this quillon-cli")
                     .arg(programModulePath(serve::kServeLibraryName)));
        return nullptr;
    }
    return entry;
}

// SIGTERM, SIGINT and SIGHUP are handed to one thread of its own through a pipe (whichever
// thread the signal lands on): the first stops the service after the requests in flight,
// the second (or the drain running out) ends the process at once, with this run's working
// files removed.
int g_signalPipe[2] = {-1, -1};

// Only write() is called here, which is allowed in a signal handler, and errno is put back for the
// code that was interrupted. The pipe does not block, so a full one drops the byte instead of
// hanging the handler.
extern "C" void onStopSignal(int sig)
{
    const unsigned char byte = static_cast<unsigned char>(sig);
    const int saved = errno;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

class StopOnSignal {
public:
    StopOnSignal(serve::Service& service, int drainSeconds) : m_service(service), m_drain(drainSeconds)
    {
        // The pipe must exist before the handlers that write to it. If it cannot be made, no
        // handler is installed and no thread started, and the destructor has nothing to join.
        if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        for (int s : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(s, &action, nullptr);
        // A signal that lands before this thread runs is not lost: its byte waits in the pipe.
        m_thread = std::thread([this] { waitForSignals(); });
    }
    ~StopOnSignal()
    {
        if (!m_thread.joinable()) return;
        // Set before the byte that wakes the thread. The other way round, the thread could read
        // the 0 while m_done is still false, then wait again for ever, or take it for the end of
        // the drain and exit the process.
        m_done = true;
        onStopSignal(0);
        m_thread.join();
    }

private:
    // The next signal, or 0 when the service ended or `seconds` (if not negative) ran out.
    int next(int seconds)
    {
        pollfd p{g_signalPipe[0], POLLIN, 0};
        if (::poll(&p, 1, seconds < 0 ? -1 : seconds * 1000) <= 0) return 0;
        unsigned char sig = 0;
        if (::read(g_signalPipe[0], &sig, 1) != 1 || m_done) return 0;
        return sig;
    }

    void waitForSignals()
    {
        int sig;
        // A 0 alone does not mean the end, since poll() also fails when a signal interrupts it;
        // only m_done ends this wait.
        while ((sig = next(-1)) == 0)
            if (m_done) return;
        std::fprintf(stderr, "quillon-cli serve: stopping after the requests in flight\n");
        m_service.stop();
        sig = next(m_drain);
        // The service finished within the drain time, so run() returns normally and gives the exit
        // status itself.
        if (m_done) return;
        // _exit() runs no destructors, so the working files have to be removed first. The status
        // is 128 + the second signal, 130 for SIGINT (2), or 1 when the drain ran out.
        removeRegisteredFiles();
        std::fprintf(stderr, "quillon-cli serve: stopped with requests unanswered\n");
        _exit(sig ? 128 + sig : 1);
    }

    serve::Service& m_service;
    const int m_drain;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

} // namespace

int ServeCommandLine::run(const QStringList& args)
{
    CommandLine line(QStringLiteral("serve"), kHelp);
    for (const char* name : {"listen", "threads", "max-body", "max-inflight", "max-connections"})
        line.addValue({QString::fromLatin1(name)}, QStringLiteral("VALUE"));
    if (!line.parse(args)) return code(ExitStatus::Clean);
    if (!line.positional().isEmpty()) throw UsageError(QStringLiteral("serve: takes no FILE"));
    serve::ServiceOptions o = parse(line);
    const serve::ServeEntry* entry = loadServeLibrary();
    if (!entry) return code(ExitStatus::Unreadable);

    // The order of these locals matters: they are destroyed in reverse, so the signal thread is
    // joined before the service it refers to goes, and the service goes before its backend.
    ServeBackend backend;
    const std::unique_ptr<serve::Service> owned(entry->makeService(o, backend));
    serve::Service& service = *owned;
    QString problem;
    if (!service.bind(&problem)) return failed(problem);
    StopOnSignal stopper(service, o.drainSeconds);
    const QString host = o.host.contains(QLatin1Char(':')) ? QLatin1Char('[') + o.host + QLatin1Char(']') : o.host;
    std::printf("quillon-cli serve: listening on http://%s:%d/\n", host.toUtf8().constData(), service.port());
    // Standard output into a pipe or file is buffered, and run() blocks next: without the flush, a
    // program waiting for this line would not see it.
    std::fflush(stdout);
    service.run();
    std::fprintf(stderr, "quillon-cli serve: stopped\n");
    return code(ExitStatus::Clean);
}

} // namespace quillon::cli
