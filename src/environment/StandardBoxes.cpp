/*
 * Maps a box kind to the matching MessageBoxes call and the answer to a BoxResult; the table
 * variant looks up its text and caption, then takes the same route.
 */
#include "environment/StandardBoxes.h"

#include "environment/MessageTable.h"
#include "platform/Error.h"
#include "platform/Seams.h"
#include "platform/SysText.h"

namespace quillon {

BoxResult showMessageBox(MessageBoxes& boxes, const QString& text, const QString& caption, BoxKind kind)
{
    switch (kind) {
    case BoxKind::Info: boxes.showInfo(text, caption); return BoxResult::OK;
    case BoxKind::Error: boxes.showError(text, caption); return BoxResult::OK;
    case BoxKind::OKCancel: return boxes.askOKCancel(text, caption) ? BoxResult::OK : BoxResult::Cancel;
    case BoxKind::YesNo: return boxes.askYesNo(text, caption) ? BoxResult::Yes : BoxResult::No;
    }
    // Reached only when kind holds a value outside the enumerators.
    return BoxResult::OK;
}

BoxResult showTableMessage(MessageBoxes& boxes, MessageTable& table, const QString& msgID, const QVariantList& args, BoxKind kind)
{
    const QString text = table.getMsg(msgID, args);
    // Trimmed before the cut, so leading blanks do not use up the six characters: " TAXE0101"
    // would otherwise be cut to " TAXE0".
    const QString caption = table.getMsg(sysTrim(msgID).left(6));
    return showMessageBox(boxes, text, caption, kind);
}

void raiseError(const QString& text)
{
    throw Error(text);
}

} // namespace quillon
