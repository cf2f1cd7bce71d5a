/*
 * Works out the folder layout by climbing from the executable's path, and finds or creates the
 * upload folder. Folders() returns a copy of the override while one is set, otherwise a layout
 * computed once. The layout is pure path arithmetic, so its folders need not exist; GetUploadPath
 * alone creates one.
 */
#include "startup/Folders.h"

#include "platform/Error.h"
#include "platform/Seams.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QReadWriteLock>

#include <optional>

namespace quillon {
namespace {

// A function-local static exists from its first use on, even when that comes from another file's
// static initialiser.
QReadWriteLock& layoutLock()
{
    static QReadWriteLock l;
    return l;
}

std::optional<FolderLayout>& overridden()
{
    static std::optional<FolderLayout> layout;
    return layout;
}

} // namespace

QString RunningExecutablePath()
{
    // applicationFilePath() needs an application object; before there is one, the Linux link to
    // the running executable is resolved instead.
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString WithTrailingSeparator(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QLatin1Char('/');
}

QString JoinPath(const QString& folder, const QString& name)
{
    return WithTrailingSeparator(folder) + name;
}

QString ParentFolder(const QString& folder)
{
    QString clean = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    while (clean.size() > 1 && clean.endsWith(QLatin1Char('/'))) clean.chop(1);
    const qsizetype cut = clean.lastIndexOf(QLatin1Char('/'));
    // "C:/" has lost its slash above and arrives as "C:", without any separator; it gets the slash
    // back and so stays the root.
    if (cut < 0) return WithTrailingSeparator(clean);
    // The root ("/", "C:/") has no parent and stays where it is.
    QString parent = clean.left(cut);
    // "/opt/app/" gives "/opt/", while "/opt" leaves an empty text that becomes "/".
    if (parent.isEmpty() || parent.endsWith(QLatin1Char(':'))) parent += QLatin1Char('/');
    return WithTrailingSeparator(parent);
}

FolderLayout FolderLayout::ForProgramFolder(const QString& programFolder)
{
    FolderLayout l;
    l.m_program = WithTrailingSeparator(QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath()));
    l.m_base = ParentFolder(l.m_program);
    l.m_root = ParentFolder(l.m_base);
    QString doc = l.m_program;
    // From /a/b/c/d/e/ four steps lead to /a/; a shallower path stops at the root.
    for (int i = 0; i < 4; ++i) doc = ParentFolder(doc);
    l.m_document = doc;
    return l;
}

FolderLayout FolderLayout::ForExecutable(const QString& exePath)
{
    return ForProgramFolder(QFileInfo(exePath).absolutePath());
}

FolderLayout Folders()
{
    {
        QReadLocker l(&layoutLock());
        if (overridden()) return *overridden();
    }
    // Computed on the first call without an override and kept for the rest of the process, so
    // ResetProgramFolder() returns to this same layout.
    static const FolderLayout own = FolderLayout::ForExecutable(RunningExecutablePath());
    return own;
}

void SetProgramFolder(const QString& programFolder)
{
    QWriteLocker l(&layoutLock());
    overridden() = FolderLayout::ForProgramFolder(programFolder);
}

void ResetProgramFolder()
{
    QWriteLocker l(&layoutLock());
    overridden().reset();
}

QString GetUploadPath(SettingsStore& store)
{
    const QString name = QStringLiteral("VUploadPath");
    QString path = store.ReadString(kSystemRegistryKey, name).value_or(QString());
    // A missing value and an empty one are treated alike. The default is stored and then read
    // back, so the result is what the store really holds.
    if (path.isEmpty()) {
        store.WriteString(kSystemRegistryKey, name, Folders().DefaultUploadFolder());
        path = store.ReadString(kSystemRegistryKey, name).value_or(QString());
    }
    // If a plain file occupies the path, isDir() is false and mkpath fails, which ends in the
    // IoError.
    if (!QFileInfo(path).isDir() && !QDir().mkpath(path))
        throw IoError(QStringLiteral("無法產生目錄:%1").arg(path));
    return WithTrailingSeparator(path);
}

} // namespace quillon
