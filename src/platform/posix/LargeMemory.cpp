#include "platform/LargeMemory.h"

#include <sys/mman.h>

namespace quillon {

void adviseLargePages(void* data, qsizetype size)
{
#if defined(MADV_HUGEPAGE)
    constexpr quintptr kPage = quintptr(2) << 20;
    const quintptr from = (quintptr(data) + kPage - 1) & ~(kPage - 1);
    const quintptr to = (quintptr(data) + quintptr(size)) & ~(kPage - 1);
    if (size > 0 && to > from) madvise(reinterpret_cast<void*>(from), size_t(to - from), MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

} // namespace quillon
