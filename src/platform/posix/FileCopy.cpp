#include "platform/FileCopy.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {
namespace {

// The copy through plain descriptors: QFile asks fstat again and again about both files, a
// tenth of the system calls of every small filing in a batch.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool writeAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

CopyResult copyIntoOwnFile(const QString& source, const QString& target)
{
    Descriptor in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (in.get() < 0) return CopyResult::CannotRead;
    // The file is ours and private already: opened without O_CREAT, never through a link, and
    // without O_TRUNC (ext4 writes a file truncated on open out to the disk when it is closed,
    // a wait for every filing of a batch); emptied only when it holds something.
    Descriptor out(::open(QFile::encodeName(target).constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY));
    struct stat st {};
    if (out.get() < 0 || ::fstat(out.get(), &st) != 0 || (st.st_size > 0 && ::ftruncate(out.get(), 0) != 0))
        return CopyResult::CannotWrite;
    static constexpr ssize_t kChunk = 1 << 16;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer.data(), size_t(kChunk));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            (void)::ftruncate(out.get(), 0);
            return CopyResult::CannotRead;
        }
        if (n == 0) break;
        if (!writeAll(out.get(), buffer.constData(), n)) {
            (void)::ftruncate(out.get(), 0);
            return CopyResult::CannotWrite;
        }
    }
    // A full disk can show only when the delayed blocks are placed, at close.
    if (!out.close()) {
        (void)::truncate(QFile::encodeName(target).constData(), 0);
        return CopyResult::CannotWrite;
    }
    return CopyResult::Done;
}

} // namespace quillon
