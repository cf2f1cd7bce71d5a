#include "platform/PrivateFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {

void createPrivateFolder(const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
    const QByteArray path = QFile::encodeName(clean);
    if (::mkdir(path.constData(), 0700) != 0 && errno == ENOENT) {
        QDir().mkpath(QFileInfo(clean).path());
        ::mkdir(path.constData(), 0700);
    }
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) return;
    // Our own folder from an older version may still be 0755: narrowed through a descriptor
    // opened without following links, so a link swapped in meanwhile is never changed.
    if (S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0) {
        const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            ::fchmod(fd, 0700);
            ::close(fd);
        }
    }
}

QString privateFolderRule()
{
    return QStringLiteral("權限 0700");
}

QString folderProblem(const QString& folder)
{
    const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) return QStringLiteral("missing");
    if (S_ISLNK(st.st_mode)) return QStringLiteral("a link");
    if (!S_ISDIR(st.st_mode)) return QStringLiteral("not a folder");
    if (st.st_uid != ::geteuid()) return QStringLiteral("owned by another user");
    if ((st.st_mode & 077) != 0) return QStringLiteral("open to other users");
    return {};
}

} // namespace quillon
