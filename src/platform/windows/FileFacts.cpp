/*
 * Answers questions about a path by opening it and asking the handle: what it is, how large, who
 * may reach it, whether two names mean one file, and why reading fails. These opens follow links,
 * so the answers concern what a link reaches. Most ask for no more access than the question needs,
 * which lets facts be read even where the contents may not be.
 */
#include "platform/FileFacts.h"

#include "Handle.h"
#include "NativePath.h"
#include "UserSecurity.h"

#include <windows.h>

namespace quillon {
namespace {

QString lastError()
{
    return qt_error_string(int(GetLastError()));
}

// Backup semantics let this work for folders as well as files. On false, info must not be used.
bool identityOf(const QString& path, BY_HANDLE_FILE_INFORMATION& info)
{
    const windows::Handle h(CreateFileW(windows::nativePath(path).c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return h.ok() && GetFileInformationByHandle(h.get(), &info);
}

} // namespace

FileFacts factsOf(const QString& path)
{
    FileFacts facts;
    // Opened for its attributes only, the way a reader would reach it.
    const windows::Handle h(CreateFileW(windows::nativePath(path).c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (h.ok() && GetFileType(h.get()) != FILE_TYPE_DISK) {
        // A device (NUL, CON, COM1) or a pipe: there, but no file, and the system tells no
        // more of it.
        facts.found = true;
        return facts;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!h.ok() || !GetFileInformationByHandle(h.get(), &info)) {
        // Still the error of the call that failed: after a failed open, the checks above stop at
        // h.ok() and make no further system call.
        facts.problem = lastError();
        return facts;
    }
    facts.found = true;
    facts.folder = info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    facts.regular = !facts.folder && GetFileType(h.get()) == FILE_TYPE_DISK;
    // The size comes in two 32-bit halves: high 1 and low 5 make 4294967301.
    if (facts.regular) facts.size = qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    return facts;
}

bool ownerOnly(const QString& path)
{
    const windows::Handle h(CreateFileW(windows::nativePath(path).c_str(), READ_CONTROL,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    // False also covers a path that cannot be opened or judged, so it does not prove that others
    // have access.
    return h.ok() && windows::privacyOf(h.get(), windows::Guard::AnyAccess) == windows::Privacy::Private;
}

// Only builds the text. arg() fills %1 alone; %USERNAME% is no place marker and stays for the
// command prompt to expand.
QString makeOwnerOnlyCommand(const QString& path)
{
    // No list inherited from the folder, full access for the user alone.
    return QStringLiteral("icacls \"%1\" /inheritance:r /grant:r \"%USERNAME%:F\"").arg(path);
}

bool isSameFile(const QString& a, const QString& b)
{
    BY_HANDLE_FILE_INFORMATION ia{}, ib{};
    // A file index is unique only within its volume, hence the serial number too. If either path
    // cannot be opened the answer is false, even for two equal paths.
    return identityOf(a, ia) && identityOf(b, ib) && ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber
           && ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

// Tries a real open for reading, since readable attributes do not prove readable contents. An
// empty string means it worked; a folder gives a problem, as it cannot be opened without backup
// semantics.
QString openForReadingProblem(const QString& path)
{
    const windows::Handle h(CreateFileW(windows::nativePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return h.ok() ? QString() : lastError();
}

} // namespace quillon
