/*
 * Parses the updater configuration from bytes and wraps the element tree in an UpdaterConfig once
 * its root name matches.
 */
#include "startup/UpdaterConfig.h"

namespace quillon {

std::optional<UpdaterConfig> UpdaterConfig::parse(const QByteArray& bytes, QString* error)
{
    std::optional<XmlElement> root = XmlElement::parse(bytes, error);
    if (!root) return std::nullopt;
    if (root->name() != QStringLiteral("DURUziziva")) {
        // error may be null; the caller then learns only that parsing failed.
        if (error) *error = QStringLiteral("the root element is \"%1\", not \"DURUziziva\"").arg(root->name());
        return std::nullopt;
    }
    return UpdaterConfig(std::move(*root));
}

} // namespace quillon
