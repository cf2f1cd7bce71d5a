#include "platform/ReplaceFile.h"

#include "NativePath.h"

#include <QTemporaryFile>

#include <windows.h>

namespace quillon {

bool replaceInOneStep(const QString& from, const QString& to)
{
    // The name is replaced, a link there too, never followed; written through before it returns.
    return MoveFileExW(windows::nativePath(from).c_str(), windows::nativePath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
           != 0;
}

bool replaceWithTemporaryFile(QTemporaryFile& file, const QString& to)
{
    // Qt keeps a closed temporary file's handle open, and Windows moves no open file over
    // another; renamed to a name beside it, the file lets go of the handle.
    if (!file.rename(file.fileName() + QLatin1Char('~'))) return false;
    if (!replaceInOneStep(file.fileName(), to)) return false;
    file.setAutoRemove(false);
    return true;
}

} // namespace quillon
