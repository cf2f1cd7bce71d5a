#include "platform/Links.h"

#include "NativePath.h"

#include <windows.h>

namespace quillon {

bool isLink(const QString& path)
{
    const std::wstring native = windows::nativePath(path);
    const DWORD attributes = GetFileAttributesW(native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
    // Symbolic links and junctions stand for another name; a reparse point of another kind
    // (a file the cloud keeps, a deduplicated one) is the file itself. When the kind cannot be
    // read, it counts as a link.
    const HANDLE h = CreateFileW(native.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return true;
    FILE_ATTRIBUTE_TAG_INFO tag{};
    const bool known = GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag);
    CloseHandle(h);
    return !known || IsReparseTagNameSurrogate(tag.ReparseTag);
}

bool isLink(const QFileInfo& info)
{
    // Qt tells symbolic links apart, not junctions and the other kinds.
    return info.isSymLink() || isLink(info.absoluteFilePath());
}

} // namespace quillon
