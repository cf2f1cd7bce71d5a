#include "environment/PrivateFolder.h"

#include "environment/FolderLayout.h"
#include "platform/Error.h"
#include "platform/FileTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#if !defined(Q_OS_WIN)
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillon {

QString unsafeFolderText(const QString& folder)
{
    return QStringLiteral("工作資料夾不是本使用者專用的資料夾(須為本人所有、權限 0700、非連結):")
           + QDir::toNativeSeparators(folder);
}

QString privateFolderProblem(const QString& folder)
{
#if defined(Q_OS_WIN)
    // The user's profile and the program folder carry their own access lists there.
    return QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink() ? QString() : QStringLiteral("not a folder");
#else
    const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) return QStringLiteral("missing");
    if (S_ISLNK(st.st_mode)) return QStringLiteral("a link");
    if (!S_ISDIR(st.st_mode)) return QStringLiteral("not a folder");
    if (st.st_uid != ::geteuid()) return QStringLiteral("owned by another user");
    if ((st.st_mode & 077) != 0) return QStringLiteral("open to other users");
    return {};
#endif
}

QString ensurePrivateFolder(const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
#if !defined(Q_OS_WIN)
    const QByteArray path = QFile::encodeName(clean);
    if (::mkdir(path.constData(), 0700) != 0 && errno == ENOENT) {
        QDir().mkpath(QFileInfo(clean).path());
        ::mkdir(path.constData(), 0700);
    }
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) throw IoError(cannotMakeFolderText(clean));
    // Our own folder from an older version may still be 0755: narrowed through a descriptor
    // opened without following links, so a link swapped in meanwhile is never changed.
    if (S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0) {
        const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            ::fchmod(fd, 0700);
            ::close(fd);
        }
    }
#else
    if (!QFileInfo(clean).isDir() && !QDir().mkpath(clean)) throw IoError(cannotMakeFolderText(clean));
#endif
    if (!privateFolderProblem(clean).isEmpty()) throw IoError(unsafeFolderText(clean));
    return withTrailingSeparator(clean);
}

} // namespace quillon
