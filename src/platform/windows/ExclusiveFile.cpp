/*
 * Creates files and folders with their access list set in the creating call itself, and empties an
 * existing file only once its handle has passed a row of checks. Creation relies on the system
 * refusing a name in use, so there is no gap between looking and creating. Each failure comes back
 * as a result the caller must test: an enum value, an empty string or false.
 */
#include "platform/ExclusiveFile.h"

#include "Handle.h"
#include "NativePath.h"
#include "UserSecurity.h"

#include <QRandomGenerator>

#include <windows.h>

namespace quillon {
namespace {

using windows::Handle;

bool nameTaken(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

NewFile createNewPrivateFile(const QString& path)
{
    const std::wstring native = windows::nativePath(path);
    windows::PrivateSecurity security(false);
    if (!security.attributes()) return NewFile::Failed;
    // CREATE_NEW: never opens what is already there, a link or junction included.
    const Handle file(CreateFileW(native.c_str(), GENERIC_WRITE, 0, security.attributes(), CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.ok()) return NewFile::Created;
    const DWORD error = GetLastError();
    // The error was saved first because nameTaken makes a system call that can overwrite it. That
    // call catches a name which exists but was refused with some other error.
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS || nameTaken(native) ? NewFile::Taken : NewFile::Failed;
}

QString makeFreshPrivateFolder(const QString& templatePath)
{
    // Guarantees that the six characters chopped below are the placeholder: "work-XXXXXX" leaves
    // the stem "work-".
    if (!templatePath.endsWith(QLatin1String("XXXXXX"))) return QString();
    windows::PrivateSecurity security(true);
    if (!security.attributes()) return QString();
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    const QString stem = templatePath.chopped(6);
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = stem;
        // bounded(36) gives 0 to 35, so the array's closing null at index 36 is never drawn.
        for (int i = 0; i < 6; ++i) name.append(QLatin1Char(kLetters[QRandomGenerator::system()->bounded(36)]));
        if (CreateDirectoryW(windows::nativePath(name).c_str(), security.attributes())) return name;
        // Only a taken name is worth another draw; other errors end the search.
        if (GetLastError() != ERROR_ALREADY_EXISTS) return QString();
    }
    return QString();
}

bool emptyOwnPrivateFile(const QString& path)
{
    // Opened as the name is, a link itself never followed to a file elsewhere.
    const Handle file(CreateFileW(windows::nativePath(path).c_str(), GENERIC_WRITE | READ_CONTROL, 0, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.ok()) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.get(), &info)) return false;
    if (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) return false;
    // With a second hard link, emptying would also clear the file under its other name.
    if (info.nNumberOfLinks != 1) return false;
    if (windows::privacyOf(file.get(), windows::Guard::AnyAccess) != windows::Privacy::Private) return false;
    LARGE_INTEGER start{};
    return SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN) && SetEndOfFile(file.get());
}

} // namespace quillon
