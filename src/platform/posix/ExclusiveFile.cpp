#include "platform/ExclusiveFile.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {

NewFile createNewPrivateFile(const QString& path)
{
    // O_CREAT | O_EXCL: never opens a file or link that is already there.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd >= 0) {
        ::close(fd);
        return NewFile::Created;
    }
    return errno == EEXIST ? NewFile::Taken : NewFile::Failed;
}

QString makeFreshPrivateFolder(const QString& templatePath)
{
    // mkdtemp itself: QTemporaryDir would seed Qt's global generator from the CPU first, a
    // tenth of a verify's start on a virtual machine.
    QByteArray path = QFile::encodeName(templatePath);
    if (!::mkdtemp(path.data())) return QString();
    return QFile::decodeName(path);
}

bool emptyOwnPrivateFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    const bool fit = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0
                     && st.st_nlink == 1 && ::ftruncate(fd, 0) == 0;
    ::close(fd);
    return fit;
}

} // namespace quillon
