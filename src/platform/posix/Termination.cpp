#include "platform/Termination.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/syscall.h>
#endif

namespace quillon {
namespace {

TerminationCleanup g_cleanup = nullptr;

// What was installed before us for each signal: a second copy of this registry (the painting
// library of the command-line tool carries its own) or the terminal's restorer gets its turn.
struct sigaction previous[NSIG];

extern "C" void onSignal(int signal)
{
    if (g_cleanup) g_cleanup();
    // The handler was installed to run once; the signal raised again goes to whoever handled
    // it before us, and in the end to its default action, so the parent sees 128 + signal.
    sigaction(signal, &previous[signal], nullptr);
    std::raise(signal);
}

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

#if defined(__linux__)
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

} // namespace

void installTerminationCleanup(TerminationCleanup cleanup)
{
    g_cleanup = cleanup;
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
}

void installQuitOnTermination(QCoreApplication& app)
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

QByteArray encodeForRemoval(const QString& path)
{
    return QFile::encodeName(path);
}

void removeForTermination(const char* encoded, bool ownFolder)
{
#if defined(__linux__)
    if (ownFolder) removeFilesIn(encoded);
#else
    (void)ownFolder;
#endif
    if (::unlink(encoded) != 0) ::rmdir(encoded);
}

} // namespace quillon
