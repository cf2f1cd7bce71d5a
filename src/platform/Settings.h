#pragma once
// Built-in passwords, salts, data heads, addresses and contact texts are settings: each
// layer names its keys and built-in defaults in one place (for example CryptoSettings.h),
// and reads them through Settings. An INI file "Quillon.ini" beside the executable (or the
// file named by QUILLON_SETTINGS) overrides any of them. Secrets are never logged or shown.
#include <QHash>
#include <QReadWriteLock>
#include <QString>

namespace quillon {

class Settings {
public:
    // The process-wide settings; the INI file is read on first use.
    static Settings& instance();

    // The overriding value of `key` ("Group/Name"), or `builtIn` when none is set.
    QString value(const QString& key, const QString& builtIn) const;

    // Overrides one value for this process (tests, command-line options).
    void set(const QString& key, const QString& value);
    void reset(const QString& key);

    // Reads every key of an INI file as an override.
    void loadIniFile(const QString& path);

private:
    Settings() = default;
    mutable QReadWriteLock m_lock;
    QHash<QString, QString> m_values;
};

// Convenience for the defaults headers: `inline QString headerPassword() { return settingValue("Crypto/HeaderPassword", "..."); }`
inline QString settingValue(const QString& key, const QString& builtIn)
{
    return Settings::instance().value(key, builtIn);
}

} // namespace quillon
