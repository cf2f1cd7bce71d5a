#include "platform/FileFacts.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {
namespace {

QString lastError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

FileFacts factsOf(const QString& path)
{
    FileFacts facts;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        facts.problem = lastError();
        return facts;
    }
    facts.found = true;
    facts.folder = S_ISDIR(st.st_mode);
    facts.regular = S_ISREG(st.st_mode);
    if (facts.regular) facts.size = qint64(st.st_size);
    return facts;
}

bool ownerOnly(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & 077) == 0;
}

QString makeOwnerOnlyCommand(const QString& path)
{
    return QStringLiteral("chmod 600 %1").arg(path);
}

bool isSameFile(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString openForReadingProblem(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return lastError();
    ::close(fd);
    return {};
}

} // namespace quillon
