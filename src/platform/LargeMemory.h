#pragma once
// Memory of tens of megabytes that is filled once and read through (a filing's bytes).
#include <QtGlobal>

namespace quillon {

// Asks the system to back the whole 2 MiB pages inside [data, data + size) with large
// pages, before they are first touched: a filing of 84 MB then takes 42 page faults instead
// of 21,000, and giving it back costs as little. Only advice; nothing changes where the
// system has no such pages.
void adviseLargePages(void* data, qsizetype size);

} // namespace quillon
