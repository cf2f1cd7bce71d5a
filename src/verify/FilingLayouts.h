#pragma once
// The field-definition texts of the filing's three cards and of the two collectors. A field
// line that starts with "#" is kept in the text but defines nothing, so that field is absent.
#include <QString>

namespace quillon {

// Header card (table C00), routed by its second value "A000000".
QString pageAQ0DefinitionText();
// 01 card (table C01), one per contributed right, routed by its third value "1".
QString pageAQ1DefinitionText();
// 02 card (table C02), one per subscribing shareholder, routed by its third value "2".
QString pageAQ2DefinitionText();
// The leaked-line collector (GARBAGE) and the loading-error collector share one layout.
QString collectorDefinitionText(const QString& recordName);

} // namespace quillon
