#include "platform/LargeMemory.h"

namespace quillon {

// Large pages there need a privilege ordinary users lack and memory reserved for them up
// front: the filing's bytes keep ordinary pages.
void adviseLargePages(void* data, qsizetype size)
{
    Q_UNUSED(data);
    Q_UNUSED(size);
}

} // namespace quillon
