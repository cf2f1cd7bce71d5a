/*
 * Keeps one process-wide settings value behind a read-write lock; readers get a copy, so what they
 * hold does not change under them.
 */
#include "environment/SharedSettings.h"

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

SharedSettings shared()
{
    QReadLocker l(&lock());
    return values();
}

void updateShared(const std::function<void(SharedSettings&)>& change)
{
    // The lock is not recursive: the callback runs while it is held and must not call shared() or
    // updateShared().
    QWriteLocker l(&lock());
    change(values());
}

void resetShared()
{
    QWriteLocker l(&lock());
    values() = SharedSettings{};
}

} // namespace quillon
