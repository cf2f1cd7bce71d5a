/*
 * Turns a box kind into one call on the message box seam and folds the seam's answers into a
 * single result type. The table variant looks up text and caption first, then takes the same
 * route.
 */
#include "startup/StandardBoxes.h"

#include "platform/Error.h"
#include "platform/Seams.h"
#include "platform/SysText.h"
#include "startup/MarlowMessages.h"

namespace quillon {

BoxResult ShowMessageBox(MessageBoxes& boxes, const QString& text, const QString& caption, BoxKind kind)
{
    switch (kind) {
    case BoxKind::Info:
        boxes.ShowInfo(text, caption);
        return BoxResult::OK;
    case BoxKind::Error:
        boxes.ShowError(text, caption);
        return BoxResult::OK;
    case BoxKind::OKCancel:
        return boxes.AskOKCancel(text, caption) ? BoxResult::OK : BoxResult::Cancel;
    case BoxKind::YesNo:
        return boxes.AskYesNo(text, caption) ? BoxResult::Yes : BoxResult::No;
    }
    return BoxResult::OK;
}

BoxResult ShowTableMessage(MessageBoxes& boxes, TMessagesManager& table, const QString& msgID,
                           const QVariantList& args, BoxKind kind)
{
    const QString text = table.GetMsg(msgID, args);
    // The ID is trimmed only for the caption, so leading blanks do not shift the six characters
    // taken; the text lookup gets the ID as passed.
    const QString caption = table.GetMsg(SysTrim(msgID).left(6));
    return ShowMessageBox(boxes, text, caption, kind);
}

void RaiseError(const QString& text) { throw Error(text); }

} // namespace quillon
