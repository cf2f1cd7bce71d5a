#pragma once
// How much memory the system could give this process now without swapping.
#include <QtGlobal>

namespace quillon {

// In bytes; 0 when the system does not tell.
qint64 availableMemory();

} // namespace quillon
