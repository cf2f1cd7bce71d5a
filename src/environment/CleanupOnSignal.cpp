#include "environment/CleanupOnSignal.h"

#include "platform/OutputFile.h"
#include "platform/Termination.h"

#include <QCoreApplication>
#include <QMutex>

#include <atomic>
#include <cstring>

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

void removeOne(int slot)
{
    removeForTermination(paths[slot], ownFolder[slot]);
}

int registerEntry(const QString& path, bool own)
{
    const QByteArray encoded = encodeForRemoval(path);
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
    installTerminationCleanup(removeRegisteredFiles);
    setStagedFileWatch({&registerCleanup, &unregisterCleanup});
}

void installCleanupOnQuit(QCoreApplication& app)
{
    installTerminationCleanup(removeRegisteredFiles);
    installQuitOnTermination(app);
    setStagedFileWatch({&registerCleanup, &unregisterCleanup});
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { removeRegisteredFiles(); });
}

} // namespace quillon
