#include "platform/PrivateFolders.h"

#include "NativePath.h"
#include "UserSecurity.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

namespace quillon {
namespace {

// The folder itself, never what a junction or link there points to.
HANDLE openFolder(const std::wstring& native, DWORD access)
{
    return CreateFileW(native.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

} // namespace

void createPrivateFolder(const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
    const std::wstring native = windows::nativePath(clean);
    windows::PrivateSecurity security(true);
    if (!CreateDirectoryW(native.c_str(), security.attributes()) && GetLastError() == ERROR_PATH_NOT_FOUND) {
        QDir().mkpath(QFileInfo(clean).path());
        CreateDirectoryW(native.c_str(), security.attributes());
    }
    const DWORD attributes = GetFileAttributesW(native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return;
    // Our own folder from an older version may still carry the parent's list: given the
    // private one through a handle on the folder itself.
    const HANDLE h = openFolder(native, READ_CONTROL | WRITE_DAC);
    if (h == INVALID_HANDLE_VALUE) return;
    if (windows::privacyOf(h, windows::Guard::Changes) == windows::Privacy::OpenToOthers) windows::makePrivate(h, true);
    CloseHandle(h);
}

QString privateFolderRule()
{
    return QStringLiteral("僅限本人存取");
}

QString folderProblem(const QString& folder)
{
    const std::wstring native = windows::nativePath(QDir::cleanPath(folder));
    const DWORD attributes = GetFileAttributesW(native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return QStringLiteral("missing");
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return QStringLiteral("a link");
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return QStringLiteral("not a folder");
    const HANDLE h = openFolder(native, READ_CONTROL);
    if (h == INVALID_HANDLE_VALUE) return QStringLiteral("missing");
    // Others may see the names inside (a profile's folders often let them); the files carry
    // their own private lists. They may not change what the folder holds.
    const windows::Privacy privacy = windows::privacyOf(h, windows::Guard::Changes);
    CloseHandle(h);
    switch (privacy) {
    case windows::Privacy::Private:
        return {};
    case windows::Privacy::OtherOwner:
        return QStringLiteral("owned by another user");
    case windows::Privacy::OpenToOthers:
        return QStringLiteral("open to other users");
    case windows::Privacy::Unknown:
        break;
    }
    return QStringLiteral("of unknown owner");
}

} // namespace quillon
