/*
 * Answers the clock, shell and settings seams by passing each call on to Qt or the platform
 * helpers. The settings store picks its backend per call: the registry functions when its INI path
 * is empty, otherwise that file. It keeps no file object between calls.
 */
#include "platform/SystemSeams.h"

#include "platform/DesktopOpener.h"
#include "platform/DetachedProgram.h"
#include "platform/UserRegistry.h"

#include <QElapsedTimer>
#include <QSettings>

#include <memory>

namespace quillon {

QDateTime SystemClock::now()
{
    return QDateTime::currentDateTime();
}

qint64 SystemClock::tickCount()
{
    // A timer started now holds the present reading of its clock, which is returned as
    // milliseconds since that clock's own reference point.
    QElapsedTimer timer;
    timer.start();
    return timer.msecsSinceReference();
}

bool ProcessShell::open(const QString& fileOrAddress)
{
    return openWithDesktop(fileOrAddress);
}

bool ProcessShell::startProgram(const QString& program, const QStringList& arguments)
{
    return startDetachedProgram(program, arguments);
}

namespace {

std::unique_ptr<QSettings> openIni(const QString& iniPath, const QString& key)
{
    auto s = std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
    // Names used on the returned object are relative to this group.
    s->beginGroup(registry::settingsGroup(key));
    return s;
}

} // namespace

bool SystemSettingsStore::keyExists(const QString& key)
{
    if (m_iniPath.isEmpty()) return registry::keyExists(key);
    const auto s = openIni(m_iniPath, key);
    // A group counts as existing only while it holds a value or a subgroup.
    return !s->childKeys().isEmpty() || !s->childGroups().isEmpty();
}

std::optional<QString> SystemSettingsStore::readString(const QString& key, const QString& name)
{
    if (m_iniPath.isEmpty()) return registry::readString(key, name);
    const auto s = openIni(m_iniPath, key);
    // Keeps a missing name apart from one stored with an empty text.
    if (!s->contains(name)) return std::nullopt;
    return s->value(name).toString();
}

void SystemSettingsStore::writeString(const QString& key, const QString& name, const QString& value)
{
    if (m_iniPath.isEmpty()) {
        registry::writeString(key, name, value);
        return;
    }
    const auto s = openIni(m_iniPath, key);
    s->setValue(name, value);
    // Writes the change out now, so the next call's fresh object finds it.
    s->sync();
}

} // namespace quillon
