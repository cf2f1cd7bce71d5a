#include "platform/FileAttributes.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace quillon {
namespace {

constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kPrivateFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

} // namespace

bool isReadOnly(const QString& path)
{
    // One stat: every file of a batch asks this of its working copy.
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && !(st.st_mode & S_IWUSR);
}

void clearReadOnly(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0 || (st.st_mode & S_IWUSR)) return;
    ::chmod(native.constData(), (st.st_mode & 0777) | S_IWUSR);
}

void setNormal(const QString& path, bool folder)
{
    // A link's mode is its target's: never touch a file outside through a planted link.
    if (QFileInfo(path).isSymLink()) return;
    QFile::setPermissions(path, QFile::permissions(path) | (folder ? kPrivateFolder : kPrivateFile));
}

void setHidden(const QString& path)
{
    // No mark but a leading dot hides a folder here, and the folder keeps its name.
    Q_UNUSED(path);
}

bool makeFilePrivate(const QString& path)
{
    return QFile::setPermissions(path, kPrivateFile);
}

} // namespace quillon
