#include "platform/ExecutablePath.h"

#include <QFile>

#include <climits>

#include <unistd.h>

namespace quillon {

QString systemExecutablePath()
{
    char target[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", target, sizeof target);
    if (n <= 0 || size_t(n) >= sizeof target) return {};
    return QFile::decodeName(QByteArray(target, qsizetype(n)));
}

QString executableName(const QString& base)
{
    return base;
}

} // namespace quillon
