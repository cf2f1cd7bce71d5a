#include "platform/ReplaceFile.h"

#include "NativePath.h"

#include <windows.h>

namespace quillon {

bool replaceInOneStep(const QString& from, const QString& to)
{
    // The name is replaced, a link there too, never followed; written through before it returns.
    return MoveFileExW(windows::nativePath(from).c_str(), windows::nativePath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
           != 0;
}

} // namespace quillon
