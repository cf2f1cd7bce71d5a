#include "InputFile.h"

#include "Usage.h"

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
        return cannotReadText(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (S_ISDIR(st.st_mode)) return cannotReadText(path, QStringLiteral("it is a folder"));
    if (!S_ISREG(st.st_mode)) return cannotReadText(path, QStringLiteral("not a regular file"));
    if (st.st_size > largest) {
        return cannotReadText(path, QStringLiteral("larger than %1 MiB").arg(largest / (1024 * 1024)));
    }
    // Opening does not block even if the path was swapped for a FIFO since the stat.
    const int fd = open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return cannotReadText(path, QString::fromLocal8Bit(std::strerror(errno)));
    close(fd);
    return std::nullopt;
}

} // namespace quillon::cli
