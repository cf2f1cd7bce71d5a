#pragma once
// The named value checks a field definition can carry ("constraint"), and the message a
// failed check puts in the value list.
#include <QString>
#include <QStringView>

#include <optional>

namespace quillon {

// One value against one named check; argument is the field's "range" ("low..high") or
// "decdefinition" ("I.D") text. An unknown name never passes.
bool checkDataType(QStringView value, QStringView constraint, QStringView argument);

// The text after "媒體檔第<n>行的第<k>" for a failed check, or none for a check that has no
// message ("INTEGER" and unknown names).
std::optional<QString> dataTypeMessage(QStringView constraint, QStringView value, QStringView argument);

} // namespace quillon
