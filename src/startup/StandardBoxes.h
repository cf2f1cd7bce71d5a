#pragma once
// The standard message boxes beyond the four of the seam: a box chosen by its kind, a box
// whose text and caption come from the message table, and raising a message as an error.
#include <QString>
#include <QVariantList>

namespace quillon {

class MessageBoxes;
class TMessagesManager;

enum class BoxKind { Info, Error, OKCancel, YesNo };
enum class BoxResult { OK, Cancel, Yes, No };

BoxResult ShowMessageBox(MessageBoxes& boxes, const QString& text, const QString& caption, BoxKind kind);
// Text: the table's message for `msgID` filled with `args`; caption: the table's message for
// the ID's first six characters ("TAXE0101" is captioned by "TAXE01"). A missing ID gives an
// empty text.
BoxResult ShowTableMessage(MessageBoxes& boxes, TMessagesManager& table, const QString& msgID,
                           const QVariantList& args, BoxKind kind);
// For callers that report by raising.
[[noreturn]] void RaiseError(const QString& text);

} // namespace quillon
