#include "platform/FileReplace.h"

#include "Handle.h"
#include "NativePath.h"
#include "UserSecurity.h"
#include "platform/Links.h"

#include <QDir>
#include <QFile>

#include <io.h>
#include <windows.h>

namespace quillon {
namespace {

// What a handle on the name (a link itself, or what it reaches) is: a file or folder on a
// disk, or a device or pipe (NUL, CON, COM1, a named pipe).
struct Reached {
    bool opened = false;
    bool onDisk = false;
    bool folder = false;
    windows::Privacy privacy = windows::Privacy::Unknown;
};

Reached reach(const std::wstring& native, bool followLink)
{
    Reached r;
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    const windows::Handle h(CreateFileW(native.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, flags, nullptr));
    if (!h.ok()) return r;
    r.opened = true;
    r.onDisk = GetFileType(h.get()) == FILE_TYPE_DISK;
    BY_HANDLE_FILE_INFORMATION info{};
    if (r.onDisk && GetFileInformationByHandle(h.get(), &info)) r.folder = info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    if (r.onDisk) r.privacy = windows::privacyOf(h.get(), windows::Guard::Changes);
    return r;
}

} // namespace

bool replaceFile(const QString& from, const QString& to)
{
    // The name is replaced, a link there too, never followed; written through before it returns.
    return MoveFileExW(windows::nativePath(from).c_str(), windows::nativePath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
           != 0;
}

bool syncFile(QFile& file)
{
    if (!file.flush()) return false;
    const intptr_t handle = _get_osfhandle(file.handle());
    return handle != -1 && FlushFileBuffers(reinterpret_cast<HANDLE>(handle));
}

EntryFacts entryFacts(const QString& path)
{
    EntryFacts facts;
    const QString clean = QDir::cleanPath(path);
    const std::wstring native = windows::nativePath(clean);
    const bool link = isLink(clean);
    const Reached self = reach(native, false);
    if (!self.opened && !link) return facts;
    facts.exists = true;
    facts.link = link;
    facts.folder = !link && self.folder;
    facts.regular = !link && self.onDisk && !self.folder;
    facts.ownedByUser = self.privacy != windows::Privacy::OtherOwner && self.privacy != windows::Privacy::Unknown;
    // No mode bits: a new output takes the access list of its folder.
    facts.mode = 0666;
    if (link) {
        const Reached target = reach(native, true);
        facts.linkToNonFile = target.opened && (!target.onDisk || target.folder);
    }
    return facts;
}

bool setFileMode(QFile& file, unsigned mode)
{
    Q_UNUSED(file);
    Q_UNUSED(mode);
    return true;
}

} // namespace quillon
