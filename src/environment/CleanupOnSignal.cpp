#include "environment/CleanupOnSignal.h"

#include "platform/OutputFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#if !defined(Q_OS_WIN)
#include <fcntl.h>
#include <unistd.h>
#endif
#if defined(Q_OS_LINUX)
#include <sys/syscall.h>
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
constinit bool ownFolder[kSlots] = {};
constinit char paths[kSlots][kPathBytes] = {};
QMutex registering;

#if defined(Q_OS_LINUX)
// The files directly in a folder of our own, with system calls only (a signal handler may not
// use opendir, which allocates). Links are removed, never followed.
void removeFilesIn(const char* folder)
{
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    alignas(8) char buffer[4096];
    // Entries removed while the folder is read may hide others from that reading: it is
    // read again while a reading still removed something.
    for (int pass = 0; pass < 4; ++pass) {
        bool removed = false;
        ::lseek(fd, 0, SEEK_SET);
        for (;;) {
            const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
            if (n <= 0) break;
            for (long at = 0; at < n;) {
                // struct linux_dirent64: inode, offset, record length, type, then the name.
                unsigned short length;
                std::memcpy(&length, buffer + at + 16, sizeof length);
                if (length == 0) break;
                const char* name = buffer + at + 19;
                if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 && ::unlinkat(fd, name, 0) == 0) removed = true;
                at += length;
            }
        }
        if (!removed) break;
    }
    ::close(fd);
}
#endif

void removeOne(int slot)
{
    const char* path = paths[slot];
#if defined(Q_OS_WIN)
    if (std::remove(path) != 0) std::remove(path);
#else
#if defined(Q_OS_LINUX)
    if (ownFolder[slot]) removeFilesIn(path);
#endif
    if (::unlink(path) != 0) ::rmdir(path);
#endif
}

int registerEntry(const QString& path, bool own)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.isEmpty() || encoded.size() >= kPathBytes) return -1;
    QMutexLocker lock(&registering);
    for (int i = 0; i < kSlots; ++i) {
        if (used[i].load(std::memory_order_acquire)) continue;
        std::memcpy(paths[i], encoded.constData(), size_t(encoded.size()) + 1);
        ownFolder[i] = own;
        used[i].store(true, std::memory_order_release);
        return i;
    }
    return -1;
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

#if !defined(Q_OS_WIN)
// The desktop program's first signal asks its event loop to end, through a pipe (a handler
// may only write); a second one, should the loop not come round, ends it at once.
int quitPipe[2] = {-1, -1};

extern "C" void onQuitSignal(int signal)
{
    const int saved = errno;
    const char byte = char(signal);
    (void)!::write(quitPipe[1], &byte, 1);
    struct sigaction now {};
    now.sa_handler = onSignal;
    sigemptyset(&now.sa_mask);
    now.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigaction(signal, &now, nullptr);
    errno = saved;
}

void installQuitOnSignal(QCoreApplication& app)
{
    if (::pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0) return; // the immediate clean-up stays
    auto* notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char byte;
        while (::read(quitPipe[0], &byte, 1) == 1) {}
        // Every event loop ends, a dialog's too, and the program goes the way of a normal quit.
        QCoreApplication::exit(0);
    });
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        if (sigaction(s, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        sigaction(s, &action, nullptr);
    }
}
#endif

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
    return registerEntry(path, false);
}

int registerOwnFolderCleanup(const QString& path)
{
    return registerEntry(path, true);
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
            if (used[i].load(std::memory_order_acquire)) removeOne(i);
}

void installCleanupOnSignal()
{
    installHandlers();
    setStagedFileWatch({&registerCleanup, &unregisterCleanup});
}

void installCleanupOnQuit(QCoreApplication& app)
{
    installHandlers();
#if !defined(Q_OS_WIN)
    installQuitOnSignal(app);
#endif
    setStagedFileWatch({&registerCleanup, &unregisterCleanup});
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { removeRegisteredFiles(); });
}

} // namespace quillon
