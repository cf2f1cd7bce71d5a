#include "platform/PluginFolders.h"

#include "platform/ExecutablePath.h"
#include "platform/ProgramAnswer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>

namespace quillon {
namespace {

QString canonicalFolderOf(const QString& file)
{
    const QString canonical = QFileInfo(file).canonicalFilePath();
    return canonical.isEmpty() ? QString() : QFileInfo(canonical).path();
}

// Every spelling of the program's folder that the application object may add to the plugin
// search path: from the running executable and from argv[0].
QStringList programFolders(const char* argv0)
{
    QStringList folders;
    auto add = [&folders](const QString& folder) {
        if (!folder.isEmpty() && !folders.contains(folder)) folders.append(folder);
    };
    add(canonicalFolderOf(systemExecutablePath()));
    const QString name = argv0 ? QFile::decodeName(argv0) : QString();
    if (name.contains(u'/') || name.contains(QDir::separator())) add(canonicalFolderOf(name));
    else if (!name.isEmpty()) add(canonicalFolderOf(QStandardPaths::findExecutable(name)));
    return folders;
}

QString plantedConfigurationIn(const QStringList& folders)
{
    for (const QString& folder : folders)
        for (const char* name : {"qt6.conf", "qt.conf"}) {
            const QString path = QDir(folder).filePath(QString::fromLatin1(name));
            if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) return path;
        }
    return QString();
}

} // namespace

PluginFolders::PluginFolders(const char* argv0)
{
    // No application object yet: this is Qt's built-in plugin folder, not one a qt.conf names.
    const QString installed = QLibraryInfo::path(QLibraryInfo::PluginsPath);
    m_pluginsPath = QDir(installed).canonicalPath();
    if (m_pluginsPath.isEmpty()) m_pluginsPath = installed;

    const QStringList folders = programFolders(argv0);
    m_plantedConfiguration = plantedConfigurationIn(folders);

    // The application object recomputes the search path, appends the program's folder, and
    // then replays the paths set before it: a folder that was on the earlier path and is not
    // on the set one is removed. So the program's folder goes onto the earlier path (through
    // this process's own QT_PLUGIN_PATH, restored in lock()) and is left out of the set one.
    m_hadPluginPath = qEnvironmentVariableIsSet("QT_PLUGIN_PATH");
    m_savedPluginPath = qgetenv("QT_PLUGIN_PATH");
    qputenv("QT_PLUGIN_PATH", QFile::encodeName(folders.join(QDir::listSeparator())));
    QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({m_pluginsPath});
}

bool PluginFolders::programFolderIsSafe() const
{
    if (m_plantedConfiguration.isEmpty()) return true;
    complainOnStandardError(QStringLiteral("%1 is not part of the installation and would change where Qt loads its "
                                           "plugins from: remove it to start the program")
                                .arg(QDir::toNativeSeparators(m_plantedConfiguration)),
                            QStringLiteral("Quillon"));
    return false;
}

void PluginFolders::lock()
{
    if (!m_locked) {
        if (m_hadPluginPath) qputenv("QT_PLUGIN_PATH", m_savedPluginPath);
        else qunsetenv("QT_PLUGIN_PATH");
        m_locked = true;
    }
    QCoreApplication::setLibraryPaths({m_pluginsPath});
}

} // namespace quillon
