#include "reports/ReportMessages.h"

namespace quillon {

QString TableMessage(const QString& id, const QString& argument)
{
    // The message table of the start-up layer answers here once it is available; until then
    // the texts are empty, as with a release whose table lacks them.
    Q_UNUSED(id);
    Q_UNUSED(argument);
    return {};
}

} // namespace quillon
