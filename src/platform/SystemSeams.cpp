/*
 * Answers the clock, shell and settings-store seams with Qt's own classes. The store keeps no
 * QSettings between calls: each method opens one, enters the group made from the key, and drops it
 * on return, so the INI path is its only state.
 */
#include "platform/SystemSeams.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>

#include <memory>

namespace quillon {

QDateTime SystemClock::now()
{
    return QDateTime::currentDateTime();
}

qint64 SystemClock::tickCount()
{
    QElapsedTimer timer;
    timer.start();
    // A timer just started holds the clock's present reading, so its distance from the reference
    // point is the tick count.
    return timer.msecsSinceReference();
}

bool ProcessShell::open(const QString& fileOrAddress)
{
#if defined(Q_OS_WIN)
    return QProcess::startDetached(QStringLiteral("explorer"), {fileOrAddress});
#elif defined(Q_OS_MACOS)
    return QProcess::startDetached(QStringLiteral("open"), {fileOrAddress});
#else
    return QProcess::startDetached(QStringLiteral("xdg-open"), {fileOrAddress});
#endif
}

bool ProcessShell::startProgram(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

namespace {

// "Software\Kova\Orv" becomes the QSettings group path "Software/Kova/Orv".
QString groupOf(const QString& key)
{
    QString g = key;
    g.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return g;
}

std::unique_ptr<QSettings> open(const QString& iniPath)
{
    if (!iniPath.isEmpty()) return std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
#if defined(Q_OS_WIN)
    // With the hive as the path, the groups entered later are the registry keys below it.
    return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER"), QSettings::NativeFormat);
#else
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quillon"),
                                       QStringLiteral("registry"));
#endif
}

} // namespace

bool SystemSettingsStore::keyExists(const QString& key)
{
    auto s = open(m_iniPath);
    s->beginGroup(groupOf(key));
    // A key that holds neither a value nor a subkey counts as missing.
    return !s->childKeys().isEmpty() || !s->childGroups().isEmpty();
}

std::optional<QString> SystemSettingsStore::readString(const QString& key, const QString& name)
{
    auto s = open(m_iniPath);
    s->beginGroup(groupOf(key));
    // Tells a missing value from a stored empty text, which is returned as such.
    if (!s->contains(name)) return std::nullopt;
    return s->value(name).toString();
}

void SystemSettingsStore::writeString(const QString& key, const QString& name, const QString& value)
{
    auto s = open(m_iniPath);
    s->beginGroup(groupOf(key));
    s->setValue(name, value);
    s->sync();
}

} // namespace quillon
