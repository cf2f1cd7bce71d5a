#include "environment/FolderLayout.h"

#include "platform/Error.h"
#include "platform/ExecutablePath.h"
#include "platform/FileTexts.h"
#include "platform/Seams.h"
#include "platform/UserWorkFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QReadWriteLock>

#include <optional>

namespace quillon {
namespace {

QReadWriteLock& layoutLock()
{
    static QReadWriteLock l;
    return l;
}

// While this is empty, the layout comes from the running executable.
std::optional<FolderLayout>& overridden()
{
    static std::optional<FolderLayout> layout;
    return layout;
}

QString& workingRootOverride()
{
    static QString root;
    return root;
}

} // namespace

QString runningExecutablePath()
{
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
    return QFileInfo(systemExecutablePath()).canonicalFilePath();
}

QString withTrailingSeparator(const QString& folder)
{
    // An empty folder stays empty: adding a slash would turn "nowhere" into the root.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) return folder;
    return folder + QLatin1Char('/');
}

QString joinPath(const QString& folder, const QString& name)
{
    return withTrailingSeparator(folder) + name;
}

QString parentFolder(const QString& folder)
{
    // "/a/b/" becomes "/a/b" here, is cut at the last slash and returns "/a/". For "C:/" the loop
    // leaves "C:", which has no slash and gets it back below.
    QString clean = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    while (clean.size() > 1 && clean.endsWith(QLatin1Char('/'))) clean.chop(1);
    const qsizetype cut = clean.lastIndexOf(QLatin1Char('/'));
    if (cut < 0) return withTrailingSeparator(clean);
    // The root ("/", "C:/") has no parent and stays where it is.
    QString parent = clean.left(cut);
    if (parent.isEmpty() || parent.endsWith(QLatin1Char(':'))) parent += QLatin1Char('/');
    return withTrailingSeparator(parent);
}

FolderLayout FolderLayout::forProgramFolder(const QString& programFolder)
{
    FolderLayout l;
    l.m_program = withTrailingSeparator(QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath()));
    l.m_base = parentFolder(l.m_program);
    l.m_root = parentFolder(l.m_base);
    QString doc = l.m_program;
    // For /a/b/c/d/e/ the base is /a/b/c/d/, the root /a/b/c/ and the document folder /a/. A path
    // with fewer levels stops at the root, since parentFolder returns the root for itself.
    for (int i = 0; i < 4; ++i) doc = parentFolder(doc);
    l.m_document = doc;
    return l;
}

FolderLayout FolderLayout::forExecutable(const QString& exePath)
{
    return forProgramFolder(QFileInfo(exePath).absolutePath());
}

FolderLayout FolderLayout::withWorkingRoot(const QString& root) const
{
    FolderLayout l = *this;
    l.m_work = withTrailingSeparator(root);
    return l;
}

FolderLayout folders()
{
    QString root;
    {
        QReadLocker l(&layoutLock());
        // Both settings are read under the same lock, so a change by another thread cannot mix old
        // and new values.
        if (overridden()) return overridden()->withWorkingRoot(workingRootOverride());
        root = workingRootOverride();
    }
    // Worked out once, on the first call that finds no override, and then kept for the life of the
    // process.
    static const FolderLayout own = FolderLayout::forExecutable(runningExecutablePath());
    return root.isEmpty() ? own : own.withWorkingRoot(root);
}

void setWorkingRoot(const QString& root)
{
    // A relative root is resolved now, so a later change of the current folder does not move it.
    const QString clean = root.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    QWriteLocker l(&layoutLock());
    workingRootOverride() = clean;
}

QString userWorkingRoot()
{
    return userWorkFolder();
}

void setProgramFolder(const QString& programFolder)
{
    QWriteLocker l(&layoutLock());
    overridden() = FolderLayout::forProgramFolder(programFolder);
}

void resetProgramFolder()
{
    QWriteLocker l(&layoutLock());
    overridden().reset();
}

QString getUploadPath(SettingsStore& store)
{
    const QString name = QStringLiteral("VUploadPath");
    QString path = store.readString(kSystemRegistryKey, name).value_or(QString());
    if (path.isEmpty()) {
        // Stored as the system writes paths: the suite's other programs read the value too.
        store.writeString(kSystemRegistryKey, name, QDir::toNativeSeparators(folders().defaultUploadFolder()));
        path = store.readString(kSystemRegistryKey, name).value_or(QString());
    }
    if (!QFileInfo(path).isDir() && !QDir().mkpath(path)) throw IoError(cannotMakeFolderText(QDir::toNativeSeparators(path)));
    return withTrailingSeparator(QDir::fromNativeSeparators(path));
}

} // namespace quillon
