#pragma once
// Putting a finished file in place of an older one in one step: there is no moment without
// either, and a failure leaves the older one as it was.
#include <QString>

namespace quillon {

// Moves `from` over `to` (same folder or at least the same volume), written through to the
// disk where the system offers it. False, with both files unchanged, when that fails.
bool replaceInOneStep(const QString& from, const QString& to);

} // namespace quillon
