/*
 * Holds one process-wide settings value behind a read-write lock; readers get a copy, writers
 * change it in place.
 */
#include "startup/SharedSettings.h"

#include <QReadWriteLock>

namespace quillon {
namespace {

QReadWriteLock& lock()
{
    static QReadWriteLock l;
    return l;
}

SharedSettings& values()
{
    static SharedSettings v;
    return v;
}

} // namespace

SharedSettings Shared()
{
    QReadLocker l(&lock());
    return values();
}

void UpdateShared(const std::function<void(SharedSettings&)>& change)
{
    // The lock is not recursive, so `change` must not call Shared() or UpdateShared().
    QWriteLocker l(&lock());
    change(values());
}

void ResetShared()
{
    QWriteLocker l(&lock());
    values() = SharedSettings{};
}

} // namespace quillon
