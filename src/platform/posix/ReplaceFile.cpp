#include "platform/ReplaceFile.h"

#include <QFile>

#include <cstdio>

namespace quillon {

bool replaceInOneStep(const QString& from, const QString& to)
{
    // rename(2) replaces the name in one step; a link at `to` is replaced, never followed.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace quillon
