#pragma once
// Texts of the message table the reports show.
#include <QString>

namespace quillon {

// The message `id` of the message table with `argument` in its "%s"; empty when the table
// has no such message.
QString TableMessage(const QString& id, const QString& argument);

} // namespace quillon
