#include "platform/UserWorkFolder.h"

#include "NativePath.h"

#include <QDir>

#include <windows.h>
#include <shlobj.h>

namespace quillon {

QString userWorkFolder()
{
    // The user's local application data (not roaming: working files stay on this machine),
    // beside the desktop program's own copy there.
    QString local;
    PWSTR path = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &path) == S_OK && path)
        local = windows::fromNativePath(path, qsizetype(wcslen(path)));
    CoTaskMemFree(path);
    if (local.isEmpty()) local = QDir::fromNativeSeparators(qEnvironmentVariable("LOCALAPPDATA"));
    if (local.isEmpty()) local = QDir::homePath() + QStringLiteral("/AppData/Local");
    return QDir::cleanPath(local) + QStringLiteral("/Quillon/quillon-cli/");
}

} // namespace quillon
