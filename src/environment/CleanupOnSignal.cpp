#include "environment/CleanupOnSignal.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>

#include <atomic>
#include <csignal>
#include <cstring>

#if !defined(Q_OS_WIN)
#include <unistd.h>
#endif

namespace quillon {
namespace {

// A signal handler may neither allocate nor lock: the paths are kept encoded in a fixed table,
// and a slot is published by its flag only once its path is complete.
constexpr int kSlots = 256;
constexpr int kPathBytes = 4096;

// The flags apart from the paths, both constant-initialised: nothing runs at start to fill
// a megabyte of table, and looking for a free slot reads one cache line, not 256 pages.
constinit std::atomic<bool> used[kSlots] = {};
constinit char paths[kSlots][kPathBytes] = {};
QMutex registering;

void removeOne(const char* path)
{
#if defined(Q_OS_WIN)
    if (std::remove(path) != 0) std::remove(path);
#else
    if (::unlink(path) != 0) ::rmdir(path);
#endif
}

#if !defined(Q_OS_WIN)
// What was installed before us for each signal: a second copy of this registry (the painting
// library of the command-line tool carries its own) or the terminal's restorer gets its turn.
struct sigaction previous[NSIG];
#endif

extern "C" void onSignal(int signal)
{
    removeRegisteredFiles();
    // The handler was installed to run once; the signal raised again goes to whoever handled
    // it before us, and in the end to its default action, so the parent sees 128 + signal.
#if defined(Q_OS_WIN)
    std::signal(signal, SIG_DFL);
#else
    sigaction(signal, &previous[signal], nullptr);
#endif
    std::raise(signal);
}

void installHandlers()
{
#if defined(Q_OS_WIN)
    for (int s : {SIGINT, SIGTERM}) std::signal(s, onSignal);
#else
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, s);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int s : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        // A signal ignored by whoever started us (nohup) stays ignored.
        if (sigaction(s, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        if (old.sa_handler == onSignal) continue; // installed already
        previous[s] = old;
        sigaction(s, &action, nullptr);
    }
#endif
}

} // namespace

int registerCleanup(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.isEmpty() || encoded.size() >= kPathBytes) return -1;
    QMutexLocker lock(&registering);
    for (int i = 0; i < kSlots; ++i) {
        if (used[i].load(std::memory_order_acquire)) continue;
        std::memcpy(paths[i], encoded.constData(), size_t(encoded.size()) + 1);
        used[i].store(true, std::memory_order_release);
        return i;
    }
    return -1;
}

void unregisterCleanup(int ticket)
{
    if (ticket < 0 || ticket >= kSlots) return;
    QMutexLocker lock(&registering);
    used[ticket].store(false, std::memory_order_release);
}

void removeRegisteredFiles()
{
    // Two rounds: a folder is only removed once empty, and its files may sit in any slot.
    for (int round = 0; round < 2; ++round)
        for (int i = kSlots - 1; i >= 0; --i)
            if (used[i].load(std::memory_order_acquire)) removeOne(paths[i]);
}

void installCleanupOnSignal()
{
    installHandlers();
}

void installCleanupOnQuit(QCoreApplication& app)
{
    installHandlers();
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { removeRegisteredFiles(); });
}

} // namespace quillon
