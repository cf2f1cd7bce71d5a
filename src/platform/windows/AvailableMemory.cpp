/*
 * Asks the system for the physical memory free right now, in bytes; 0 means the question failed.
 */
#include "platform/AvailableMemory.h"

#include <windows.h>

namespace quillon {

qint64 availableMemory()
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return 0;
    return qint64(status.ullAvailPhys);
}

} // namespace quillon
