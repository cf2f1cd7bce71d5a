#include "platform/ProcessHardening.h"

#include <windows.h>

namespace quillon {

void forbidCoreDumps()
{
    // A crash ends the program at once: no dialog keeps the memory waiting, and the error
    // report is not offered, so no dump of it is written for sending.
    SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
}

} // namespace quillon
