#pragma once
// The standard message boxes beyond the four of the seam: a box chosen by its kind, a box
// whose text and caption come from the message table, and raising a message as an error.
#include <QString>
#include <QVariantList>

namespace quillon {

class MessageBoxes;
class MessageTable;

enum class BoxKind { Info, Error, OKCancel, YesNo };
enum class BoxResult { OK, Cancel, Yes, No };

BoxResult showMessageBox(MessageBoxes& boxes, const QString& text, const QString& caption, BoxKind kind);
// Text: the table's message for `msgID` filled with `args`; caption: the table's message for
// the ID's first six characters ("TAXE0101" is captioned by "TAXE01"). A missing ID gives an
// empty text.
BoxResult showTableMessage(MessageBoxes& boxes, MessageTable& table, const QString& msgID, const QVariantList& args,
                           BoxKind kind);
// For callers that report by raising.
[[noreturn]] void raiseError(const QString& text);

} // namespace quillon
