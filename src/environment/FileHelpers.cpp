/*
 * Deletes, copies and protects files and folders, hiding the differences between Windows
 * attributes and Unix modes. Deletion first lifts the read-only state, then removes, and in the
 * tree version tries again after a pause. Symbolic links are treated as entries of their own when
 * deleting, so their targets stay. There is no shared state, and failures come back as a bool or
 * not at all.
 */
#include "environment/FileHelpers.h"

#include "environment/FolderLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <functional>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace quillon {
namespace {

constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A folder needs the execute bit as well, or its entries could not be reached.
constexpr QFileDevice::Permissions kPrivateFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Clears the read-only state of a file or folder so it can be deleted.
void setNormal(const QString& path, bool folder)
{
#if defined(Q_OS_WIN)
    Q_UNUSED(folder);
    setFileAttributesW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()), FILE_ATTRIBUTE_NORMAL);
#else
    // A link's mode is its target's: never touch a file outside through a planted link.
    if (QFileInfo(path).isSymLink()) return;
    // Owner rights are added to the present mode, so the rights of group and others do not change.
    QFile::setPermissions(path, QFile::permissions(path) | (folder ? kPrivateFolder : kPrivateFile));
#endif
}

// Makes up to retries + 1 attempts and sleeps only between them. With the defaults of 5 and 1000
// ms, one stubborn entry blocks the calling thread for about five seconds, and in a tree each such
// entry adds its own wait.
bool removeWithRetry(const std::function<bool()>& remove, const DeleteRetry& retry)
{
    if (remove()) return true;
    for (int i = 0; i < retry.retries; ++i) {
        QThread::msleep(static_cast<unsigned long>(retry.delay.count()));
        if (remove()) return true;
    }
    return false;
}

void deleteTree(const QString& path, const DeleteRetry& retry)
{
    // Must come before the listing: a folder without owner read and execute rights would look
    // empty and then could not be removed.
    setNormal(path, true);
    QDir dir(path);
    // Hidden and System are needed because any entry left out of the listing would make the final
    // rmdir fail.
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        const QString p = e.absoluteFilePath();
        // A link to a folder takes the other branch and is removed as a link; descending would
        // empty the folder it points to.
        if (e.isDir() && !e.isSymLink()) {
            deleteTree(p, retry);
        } else {
            setNormal(p, false);
            removeWithRetry([&] { return QFile::remove(p); }, retry);
        }
    }
    removeWithRetry([&] { return QDir().rmdir(path); }, retry);
}

} // namespace

bool isReadOnly(const QString& path)
{
#if defined(Q_OS_WIN)
    if (!QFileInfo::exists(path)) return false;
    const DWORD a = getFileAttributesW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()));
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY);
#else
    // One stat: every file of a batch asks this of its working copy.
    struct stat st {};
    // A missing path makes stat fail and so counts as not read-only. stat follows links, so the
    // answer is about the target.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && !(st.st_mode & S_IWUSR);
#endif
}

void clearReadOnly(const QString& path)
{
#if defined(Q_OS_WIN)
    if (!QFileInfo::exists(path) || !isReadOnly(path)) return;
    const auto native = reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16());
    setFileAttributesW(native, getFileAttributesW(native) & ~FILE_ATTRIBUTE_READONLY);
#else
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0 || (st.st_mode & S_IWUSR)) return;
    ::chmod(native.constData(), (st.st_mode & 0777) | S_IWUSR);
#endif
}

bool deleteFileForce(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one; the second test lets such a link be
    // deleted too.
    if (!info.exists() && !info.isSymLink()) return false;
    if (info.isDir() && !info.isSymLink()) return false;
    setNormal(path, false);
    return QFile::remove(path);
}

void forceFolder(const QString& path)
{
    if (!path.isEmpty()) QDir().mkpath(path);
}

void deleteFolderTree(const QString& path, DeleteRetry retry)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir() || info.isSymLink()) return;
    // The absolute path keeps the recursion independent of the current folder.
    deleteTree(QDir::cleanPath(info.absoluteFilePath()), retry);
}

bool makePrivate(const QString& filePath)
{
#if defined(Q_OS_WIN)
    return QFileInfo::exists(filePath);
#else
    return QFile::setPermissions(filePath, kPrivateFile);
#endif
}

bool makePrivateFolder(const QString& folderPath)
{
#if defined(Q_OS_WIN)
    return QFileInfo(folderPath).isDir();
#else
    // Changing the mode takes the folder's lock; parallel jobs asking for every working copy
    // would queue on it, so only a folder that is not private yet is changed.
    const QFileDevice::Permissions modeBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                              | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                              | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // permissions() also reports the current user's rights in separate flags; without the mask the
    // comparison with the plain owner bits would fail.
    if ((QFile::permissions(folderPath) & modeBits) == kPrivateFolder) return true;
    return QFile::setPermissions(folderPath, kPrivateFolder);
#endif
}

bool copyToPrivateFile(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return false;
    // An old target has to go first, because NewOnly below refuses an existing file. The source is
    // opened before that, so an unreadable source does not cost the old target.
    if (QFileInfo::exists(target) && !deleteFileForce(target)) return false;
    QFile out(target);
    // Created with the private mode from the start; NewOnly refuses a file planted meanwhile.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, kPrivateFile)) return false;
    char buffer[1 << 16];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        // A short write counts as a failure like a read error; the file is closed before removal
        // because Windows does not delete an open one.
        if (n < 0 || (n > 0 && out.write(buffer, n) != n)) {
            out.close();
            QFile::remove(target);
            return false;
        }
        if (n == 0) break;
    }
    // QFile buffers writes, so a full disk may show only here; without this check a cut-off copy
    // could be reported as complete.
    if (!out.flush()) {
        out.close();
        QFile::remove(target);
        return false;
    }
    return true;
}

bool canReplaceFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return true;
    // A dangling link also ends here, since isFile() looks at the target.
    if (!info.isFile()) return false;
    QFile file(path);
    // Opening without Truncate tests write access and leaves the content as it is.
    return file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly);
}

void setHidden(const QString& path)
{
#if defined(Q_OS_WIN)
    setFileAttributesW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()), FILE_ATTRIBUTE_HIDDEN);
#else
    Q_UNUSED(path);
#endif
}

} // namespace quillon
