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
class Immutable {
public:
    explicit Immutable(QString path) : m_path(std::move(path)) { m_ok = set(true); }
    ~Immutable()
    {
        if (m_ok) set(false);
    }
    bool ok() const { return m_ok; }

private:
    bool set(bool on)
    {
#if defined(Q_OS_LINUX)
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
#else
        Q_UNUSED(on);
        return false;
#endif
    }
    QString m_path;
    bool m_ok = false;
};

} // namespace quillon::test
