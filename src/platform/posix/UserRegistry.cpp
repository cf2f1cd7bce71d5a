#include "platform/UserRegistry.h"

#include <QSettings>

#include <memory>

namespace quillon::registry {
namespace {

// The user's own file of keys, opened at `key`.
std::unique_ptr<QSettings> openKey(const QString& key)
{
    auto s = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quillon"),
                                         QStringLiteral("registry"));
    s->beginGroup(settingsGroup(key));
    return s;
}

} // namespace

bool keyExists(const QString& key)
{
    const auto s = openKey(key);
    return !s->childKeys().isEmpty() || !s->childGroups().isEmpty();
}

std::optional<QString> readString(const QString& key, const QString& name)
{
    const auto s = openKey(key);
    if (!s->contains(name)) return std::nullopt;
    return s->value(name).toString();
}

bool writeString(const QString& key, const QString& name, const QString& value)
{
    const auto s = openKey(key);
    s->setValue(name, value);
    s->sync();
    return s->status() == QSettings::NoError;
}

} // namespace quillon::registry
