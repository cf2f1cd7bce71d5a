#include "InputFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon::cli {

std::optional<QString> inputFileProblem(const QString& path, qint64 largest)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (stat(native.constData(), &st) != 0) {
        return QStringLiteral("cannot read %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (S_ISDIR(st.st_mode)) return QStringLiteral("cannot read %1: it is a folder").arg(path);
    if (!S_ISREG(st.st_mode)) return QStringLiteral("cannot read %1: not a regular file").arg(path);
    if (st.st_size > largest) {
        return QStringLiteral("cannot read %1: larger than %2 MiB").arg(path).arg(largest / (1024 * 1024));
    }
    // Opening does not block even if the path was swapped for a FIFO since the stat.
    const int fd = open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return QStringLiteral("cannot read %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    close(fd);
    return std::nullopt;
}

} // namespace quillon::cli
