#include "platform/FileReplace.h"

#include <QDir>
#include <QFile>

#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace quillon {

bool replaceFile(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool syncFile(QFile& file)
{
    return ::fsync(file.handle()) == 0;
}

EntryFacts entryFacts(const QString& path)
{
    EntryFacts facts;
    struct stat st {};
    // A trailing separator would have the link followed.
    if (::lstat(QFile::encodeName(QDir::cleanPath(path)).constData(), &st) != 0) return facts;
    facts.exists = true;
    facts.link = S_ISLNK(st.st_mode);
    facts.regular = S_ISREG(st.st_mode);
    facts.folder = S_ISDIR(st.st_mode);
    facts.ownedByUser = st.st_uid == ::geteuid();
    facts.mode = unsigned(st.st_mode & 0777);
    if (facts.link) {
        struct stat target {};
        char to[16] = {};
        const ssize_t n = ::readlink(QFile::encodeName(QDir::cleanPath(path)).constData(), to, sizeof to - 1);
        const bool ownFile = n >= 6 && std::strncmp(to, "/proc/", 6) == 0;
        facts.linkToNonFile =
            ownFile || (::stat(QFile::encodeName(QDir::cleanPath(path)).constData(), &target) == 0 && !S_ISREG(target.st_mode));
    }
    return facts;
}

bool setFileMode(QFile& file, unsigned mode)
{
    return ::fchmod(file.handle(), mode_t(mode)) == 0;
}

} // namespace quillon
