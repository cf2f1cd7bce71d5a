#pragma once
// The settings store of the current user: HKEY_CURRENT_USER on Windows, a per-user file of
// the same keys elsewhere. Keys are written with backslashes ("Software\Kova\Orv"); in the
// registry their names compare without regard to case.
#include <QString>

#include <optional>

namespace quillon::registry {

bool keyExists(const QString& key);
// The string value `name` of `key`; nothing when the key or the value is missing or holds
// no text.
std::optional<QString> readString(const QString& key, const QString& name);
// Creates the key when needed. False when the value could not be stored.
bool writeString(const QString& key, const QString& name, const QString& value);

// The key as a QSettings group: "Software\Kova\Orv" becomes "Software/Kova/Orv".
inline QString settingsGroup(const QString& key)
{
    QString g = key;
    g.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return g;
}

} // namespace quillon::registry
