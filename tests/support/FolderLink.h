#pragma once
// A link to a folder, of the kind a planted one would be: a symbolic link on Linux, a
// junction on Windows (QFile::link makes a shortcut file there, which is no link at all).
// False where the system makes none (Wine keeps no reparse points): the test skips.
#include <QDir>
#include <QFile>
#include <QString>

#if defined(Q_OS_WIN)
#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <string>
#include <vector>
#endif

namespace quillon::test {

#if defined(Q_OS_WIN)
// A junction: the Windows link to a folder that needs no privilege to make, and the one a
// planted link in a user's folder would be. The mount-point reparse data, written by hand.
inline bool makeFolderLink(const QString& target, const QString& link)
{
    if (!QDir().mkdir(link)) return false;
    const std::wstring substitute = L"\\??\\" + QDir::toNativeSeparators(QDir(target).absolutePath()).toStdWString();
    const std::wstring print = QDir::toNativeSeparators(QDir(target).absolutePath()).toStdWString();
    const size_t pathBytes = (substitute.size() + 1 + print.size() + 1) * sizeof(wchar_t);
    std::vector<BYTE> buffer(8 + 8 + pathBytes);
    auto put16 = [&](size_t at, size_t v) { buffer[at] = BYTE(v); buffer[at + 1] = BYTE(v >> 8); };
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    memcpy(buffer.data(), &tag, 4);
    put16(4, 8 + pathBytes);
    put16(8, 0);                                              // substitute name offset
    put16(10, substitute.size() * sizeof(wchar_t));           // and length
    put16(12, (substitute.size() + 1) * sizeof(wchar_t));     // print name offset
    put16(14, print.size() * sizeof(wchar_t));                // and length
    memcpy(buffer.data() + 16, substitute.c_str(), (substitute.size() + 1) * sizeof(wchar_t));
    memcpy(buffer.data() + 16 + (substitute.size() + 1) * sizeof(wchar_t), print.c_str(), (print.size() + 1) * sizeof(wchar_t));
    const HANDLE h = CreateFileW(QDir::toNativeSeparators(link).toStdWString().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD returned = 0;
    const bool made = DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, buffer.data(), DWORD(buffer.size()), nullptr, 0, &returned, nullptr);
    CloseHandle(h);
    if (!made) QDir().rmdir(link);
    const DWORD attributes = GetFileAttributesW(QDir::toNativeSeparators(link).toStdWString().c_str());
    return made && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}
#else
inline bool makeFolderLink(const QString& target, const QString& link)
{
    return QFile::link(target, link);
}
#endif

} // namespace quillon::test
