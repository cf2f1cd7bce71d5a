#include "platform/ReplaceFile.h"

#include <QFile>
#include <QTemporaryFile>

#include <cstdio>

namespace quillon {

bool replaceInOneStep(const QString& from, const QString& to)
{
    // rename(2) replaces the name in one step; a link at `to` is replaced, never followed.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool replaceWithTemporaryFile(QTemporaryFile& file, const QString& to)
{
    file.close();
    if (!replaceInOneStep(file.fileName(), to)) return false;
    file.setAutoRemove(false);
    return true;
}

} // namespace quillon
