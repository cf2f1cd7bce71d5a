/*
 * Keeps overrides in one hash behind a read-write lock; a key it lacks yields the caller's
 * built-in text. The first instance() call fills the hash from an INI file if one exists, and a
 * later set() or loadIniFile() replaces values key by key.
 */
#include "platform/Settings.h"

#include "platform/ExecutablePath.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include <mutex>

namespace quillon {
namespace {

QString executableFolder()
{
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    // Works without an application object; cutting the last part turns /opt/q/tool into /opt/q.
    return QFileInfo(systemExecutablePath()).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

} // namespace

Settings& Settings::instance()
{
    static Settings settings;
    static std::once_flag loaded;
    // Threads arriving meanwhile wait here, so none gets the settings before the file's overrides
    // are in.
    std::call_once(loaded, [] {
        QString path = qEnvironmentVariable("QUILLON_SETTINGS");
        if (path.isEmpty()) path = executableFolder() + QStringLiteral("/Quillon.ini");
        if (QFileInfo::exists(path)) settings.loadIniFile(path);
    });
    return settings;
}

QString Settings::value(const QString& key, const QString& builtIn) const
{
    QReadLocker lock(&m_lock);
    auto it = m_values.constFind(key);
    // An override that is an empty text still wins over builtIn.
    return it == m_values.cend() ? builtIn : *it;
}

void Settings::set(const QString& key, const QString& value)
{
    QWriteLocker lock(&m_lock);
    m_values.insert(key, value);
}

void Settings::reset(const QString& key)
{
    QWriteLocker lock(&m_lock);
    m_values.remove(key);
}

void Settings::loadIniFile(const QString& path)
{
    QSettings ini(path, QSettings::IniFormat);
    const QStringList keys = ini.allKeys();
    QWriteLocker lock(&m_lock);
    for (const QString& key : keys) m_values.insert(key, ini.value(key).toString());
}

} // namespace quillon
