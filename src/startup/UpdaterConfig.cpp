#include "startup/UpdaterConfig.h"

namespace quillon {

std::optional<TXMLDURUzizivaType> TXMLDURUzizivaType::Parse(const QByteArray& bytes, QString* error)
{
    std::optional<XmlElement> root = XmlElement::Parse(bytes, error);
    if (!root) return std::nullopt;
    if (root->Name() != QStringLiteral("DURUziziva")) {
        if (error) *error = QStringLiteral("the root element is \"%1\", not \"DURUziziva\"").arg(root->Name());
        return std::nullopt;
    }
    return TXMLDURUzizivaType(std::move(*root));
}

} // namespace quillon
