#pragma once
// Temporary program trees for the start-up tests: KOVA/ORV/BIN under a fresh temporary
// folder, installed as the folder layout of the process while the test runs.
#include "environment/FolderLayout.h"
#include "environment/SharedSettings.h"
#include "platform/AnsiCodec.h"
#include "platform/FileAttributes.h"
#include "platform/FileFacts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#if defined(Q_OS_LINUX)
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#include <aclapi.h>
#endif

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace quillon::test {

class ProgramTree {
public:
    ProgramTree()
    {
        root = m_dir.path() + QStringLiteral("/KOVA/");
        base = root + QStringLiteral("ORV/");
        program = base + QStringLiteral("BIN/");
        QDir().mkpath(program);
        setProgramFolder(program);
    }
    ~ProgramTree()
    {
        resetProgramFolder();
        resetShared();
    }
    QString root, base, program; // G/, P/, E/

private:
    QTemporaryDir m_dir;
};

// The permission bits of a file or folder (0600, 0700, ...). Windows has none: there they
// are the bits the Linux build gives a file or folder that is as private (its access list
// lets in its owner alone) and as read-only.
inline int posixMode(const QString& path)
{
#if defined(Q_OS_WIN)
    const QFileInfo info(path);
    if (!info.exists()) return -1;
    const bool folder = info.isDir();
    int mode = ownerOnly(path) ? (folder ? 0700 : 0600) : (folder ? 0755 : 0644);
    if (!folder && isReadOnly(path)) mode &= ~0200;
    return mode;
#else
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 07777);
#endif
}

// True when the Windows program runs under Wine, which lacks some of what Windows does.
inline bool underWine()
{
#if defined(Q_OS_WIN)
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}

// Lets everybody change what `folder` holds: mode 0755, on Windows an entry in its access
// list that allows everybody everything. False when that could not be done.
inline bool openToOthers(const QString& folder)
{
#if defined(Q_OS_WIN)
    std::wstring native = QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath()).toStdWString();
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(native.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &list, nullptr,
                              &descriptor)
        != ERROR_SUCCESS)
        return false;
    wchar_t everybody[] = L"EVERYONE";
    EXPLICIT_ACCESSW allow{};
    BuildExplicitAccessWithNameW(&allow, everybody, FILE_ALL_ACCESS, GRANT_ACCESS, SUB_CONTAINERS_AND_OBJECTS_INHERIT);
    PACL wider = nullptr;
    const bool done = SetEntriesInAclW(1, &allow, list, &wider) == ERROR_SUCCESS
                      && SetNamedSecurityInfoW(native.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, wider,
                                               nullptr)
                             == ERROR_SUCCESS;
    if (wider) LocalFree(wider);
    LocalFree(descriptor);
    return done;
#else
    return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                             | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                             | QFileDevice::ExeOther);
#endif
}

// Lines of a text file (without their ends).
inline QStringList lines(const QByteArray& bytes)
{
    QString text = fromAnsi(bytes);
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Makes a file impossible to change or delete, even for the superuser (the immutable flag),
// for as long as the object lives. `ok()` is false where the file system refuses.
//
// Windows has no such flag; it has its own two ways. A file is held open by a handle that
// shares reading alone: it can be read, but not written, renamed or deleted, by anybody. A
// folder gets an entry in its access list that denies everybody making or removing anything
// in it. Whether that holds is tried, since Wine keeps no access list on an existing folder
// and checks none: there `ok()` is false.
class Immutable {
public:
    explicit Immutable(QString path) : m_path(std::move(path)) { m_ok = set(true); }
    ~Immutable()
    {
        if (m_ok) set(false);
    }
    bool ok() const { return m_ok; }

private:
#if defined(Q_OS_LINUX)
    bool set(bool on)
    {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }
#elif defined(Q_OS_WIN)
    std::wstring native() const { return QDir::toNativeSeparators(QFileInfo(m_path).absoluteFilePath()).toStdWString(); }
    bool set(bool on)
    {
        if (!QFileInfo(m_path).isDir()) return on ? lockFile() : (CloseHandle(m_handle), true);
        return on ? denyChanges() : restoreList();
    }
    bool lockFile()
    {
        m_handle = CreateFileW(native().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (m_handle == INVALID_HANDLE_VALUE) return false;
        const HANDLE writer = CreateFileW(native().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, 0, nullptr);
        if (writer == INVALID_HANDLE_VALUE) return true;
        CloseHandle(writer);
        CloseHandle(m_handle);
        return false;
    }
    bool denyChanges()
    {
        PACL list = nullptr;
        if (GetNamedSecurityInfoW(native().c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &list, nullptr,
                                  &m_saved)
            != ERROR_SUCCESS)
            return false;
        m_savedList = list;
        wchar_t everybody[] = L"EVERYONE";
        EXPLICIT_ACCESSW deny{};
        BuildExplicitAccessWithNameW(&deny, everybody, FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD, DENY_ACCESS,
                                     NO_INHERITANCE);
        PACL denying = nullptr;
        bool held = SetEntriesInAclW(1, &deny, list, &denying) == ERROR_SUCCESS
                    && SetNamedSecurityInfoW(const_cast<wchar_t*>(native().c_str()), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                             nullptr, nullptr, denying, nullptr)
                           == ERROR_SUCCESS;
        if (denying) LocalFree(denying);
        const std::wstring probe = native() + L"\\immutable-probe";
        if (held && CreateDirectoryW(probe.c_str(), nullptr)) {
            RemoveDirectoryW(probe.c_str());
            held = false;
        }
        if (!held) restoreList();
        return held;
    }
    bool restoreList()
    {
        SetNamedSecurityInfoW(const_cast<wchar_t*>(native().c_str()), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              m_savedList, nullptr);
        LocalFree(m_saved);
        m_saved = nullptr;
        return true;
    }
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    PSECURITY_DESCRIPTOR m_saved = nullptr;
    PACL m_savedList = nullptr;
#else
    bool set(bool) { return false; }
#endif
    QString m_path;
    bool m_ok = false;
};

} // namespace quillon::test
