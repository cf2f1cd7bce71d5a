#include "platform/Termination.h"

#include "NativePath.h"

#include <QCoreApplication>
#include <QDir>

#include <windows.h>

#include <string>

namespace quillon {
namespace {

TerminationCleanup g_cleanup = nullptr;

// The system calls this on a thread of its own, so it may allocate. Returning FALSE hands
// the event on to the handler installed before (the painting library's copy of the files,
// the console's echo), and in the end to the system's, which ends the program.
BOOL WINAPI onConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        if (g_cleanup) g_cleanup();
        break;
    default:
        break;
    }
    return FALSE;
}

std::wstring wideOf(const char* utf8)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (n <= 1) return {};
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), n);
    wide.resize(size_t(n - 1));
    return wide;
}

void removeOne(const std::wstring& path, DWORD attributes)
{
    // A junction or link goes as it is; a file that is read-only is made writable first.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveDirectoryW(path.c_str());
        return;
    }
    if (!DeleteFileW(path.c_str()) && (attributes & FILE_ATTRIBUTE_READONLY)) {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
    }
}

void removeFilesIn(const std::wstring& folder)
{
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            continue; // only the files directly inside
        removeOne(folder + L"\\" + name, entry.dwFileAttributes);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
}

} // namespace

void installTerminationCleanup(TerminationCleanup cleanup)
{
    if (g_cleanup == cleanup) return; // installed already
    g_cleanup = cleanup;
    // Whoever started us with ^C turned off keeps it off: the system then does not call us.
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

void installQuitOnTermination(QCoreApplication& app)
{
    Q_UNUSED(app);
}

QByteArray encodeForRemoval(const QString& path)
{
    return QString::fromStdWString(windows::nativePath(path)).toUtf8();
}

void removeForTermination(const char* encoded, bool ownFolder)
{
    const std::wstring path = wideOf(encoded);
    if (path.empty()) return;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    if (ownFolder && (attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) removeFilesIn(path);
    removeOne(path, attributes);
}

} // namespace quillon
