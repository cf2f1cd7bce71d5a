/*
 * Reads and changes the attribute bits of a path, and puts a private access list on a file. Each
 * function reads the attributes first, and an unreadable or missing path ends the work there. The
 * functions that change bits report nothing back, so only makeFilePrivate tells its caller whether
 * it succeeded.
 */
#include "platform/FileAttributes.h"

#include "NativePath.h"
#include "UserSecurity.h"

#include <windows.h>

namespace quillon {
namespace {

DWORD attributesOf(const std::wstring& native)
{
    return GetFileAttributesW(native.c_str());
}

bool makeNamedPrivate(const QString& path, bool folder)
{
    const std::wstring native = windows::nativePath(path);
    const DWORD attributes = attributesOf(native);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
    // The caller says which kind it expects: a folder found where a file was meant is refused, and
    // the reverse.
    if (bool(attributes & FILE_ATTRIBUTE_DIRECTORY) != folder) return false;
    // Changing the list needs WRITE_DAC, and a folder can be opened only with
    // FILE_FLAG_BACKUP_SEMANTICS.
    const HANDLE h = CreateFileW(native.c_str(), READ_CONTROL | WRITE_DAC, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool done = windows::makePrivate(h, folder);
    CloseHandle(h);
    return done;
}

} // namespace

bool isReadOnly(const QString& path)
{
    const DWORD a = attributesOf(windows::nativePath(path));
    // A path whose attributes cannot be read counts as not read-only.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY);
}

void clearReadOnly(const QString& path)
{
    const std::wstring native = windows::nativePath(path);
    const DWORD a = attributesOf(native);
    if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_READONLY)) return;
    SetFileAttributesW(native.c_str(), a & ~DWORD(FILE_ATTRIBUTE_READONLY));
}

void setNormal(const QString& path, bool folder)
{
    Q_UNUSED(folder);
    const std::wstring native = windows::nativePath(path);
    const DWORD a = attributesOf(native);
    // A link or junction keeps its attributes: it is removed as it is, never followed.
    if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_REPARSE_POINT)) return;
    SetFileAttributesW(native.c_str(), FILE_ATTRIBUTE_NORMAL);
}

void setHidden(const QString& path)
{
    const std::wstring native = windows::nativePath(path);
    const DWORD a = attributesOf(native);
    if (a == INVALID_FILE_ATTRIBUTES) return;
    // FILE_ATTRIBUTE_NORMAL is valid only on its own, so it must go before the hidden bit is
    // added: a file with just 0x80 ends up with 0x02.
    SetFileAttributesW(native.c_str(), (a & ~DWORD(FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_DIRECTORY)) | FILE_ATTRIBUTE_HIDDEN);
}

bool makeFilePrivate(const QString& path)
{
    return makeNamedPrivate(path, false);
}

} // namespace quillon
