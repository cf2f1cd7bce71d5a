#include "platform/Links.h"

#include <QFile>

#include <sys/stat.h>

namespace quillon {

bool isLink(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool isLink(const QFileInfo& info)
{
    return info.isSymLink();
}

} // namespace quillon
