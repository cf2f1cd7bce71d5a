#include "environment/FileHelpers.h"

#include "environment/FolderLayout.h"
#include "platform/ExclusiveFile.h"
#include "platform/FileCopy.h"
#include "platform/Links.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <functional>

namespace quillon {
namespace {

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
    setNormal(path, true);
    QDir dir(path);
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        const QString p = e.absoluteFilePath();
        if (e.isDir() && !isLink(e)) {
            deleteTree(p, retry);
        } else {
            setNormal(p, false);
            removeWithRetry([&] { return QFile::remove(p); }, retry);
        }
    }
    removeWithRetry([&] { return QDir().rmdir(path); }, retry);
}

} // namespace

bool deleteFileForce(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !isLink(info)) return false;
    if (info.isDir() && !isLink(info)) return false;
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
    if (path.isEmpty() || !info.isDir() || isLink(info)) return;
    deleteTree(QDir::cleanPath(info.absoluteFilePath()), retry);
}

bool makePrivate(const QString& filePath)
{
    return makeFilePrivate(filePath);
}

bool copyToPrivateFile(const QString& source, const QString& target)
{
    // An unreadable source leaves the old target in place.
    if (!QFile(source).open(QIODevice::ReadOnly)) return false;
    if (QFileInfo::exists(target) && !deleteFileForce(target)) return false;
    // Created private from the start; a file planted meanwhile is refused.
    if (createNewPrivateFile(target) != NewFile::Created) return false;
    if (copyIntoOwnFile(source, target) != CopyResult::Done) {
        QFile::remove(target);
        return false;
    }
    return true;
}

bool canReplaceFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !isLink(info)) return true;
    if (!info.isFile()) return false;
    QFile file(path);
    return file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly);
}

} // namespace quillon
