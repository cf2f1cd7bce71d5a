#pragma once
// Fills a message format with arguments the way the message texts expect it:
// %s (text), %d (integer), %u, %x/%X (hexadecimal), %f (fixed, two decimals by default)
// and %%; each may carry an index "n:", a "-" for left alignment, a width and a ".precision".
// A placeholder without an argument left becomes empty; an unknown one is copied as is.
#include <QString>
#include <QStringView>
#include <QVariantList>

namespace quillon {

QString formatMessage(QStringView format, const QVariantList& args);

} // namespace quillon
