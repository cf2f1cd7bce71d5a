#include "InputList.h"

#include "InputFile.h"
#include "Usage.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <iostream>
#include <string>

#include <sys/stat.h>

namespace quillon::cli {
namespace {

QStringList filingsIn(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String(".C01"), Qt::CaseInsensitive)) found.append(path);
    }
    std::sort(found.begin(), found.end());
    return found;
}

QStringList linesOf(std::istream& in)
{
    QStringList lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.append(QFile::decodeName(QByteArray::fromStdString(line)));
    }
    return lines;
}

} // namespace

QStringList expandInputs(const QStringList& arguments, const QString& filesFrom)
{
    QStringList listed = arguments;
    if (filesFrom == QLatin1String("-")) {
        listed += linesOf(std::cin);
    } else if (!filesFrom.isEmpty()) {
        if (const auto problem = inputFileProblem(filesFrom))
            throw UsageError(QStringLiteral("verify: --files-from: ") + *problem);
        QFile list(filesFrom);
        if (!list.open(QIODevice::ReadOnly)) throw UsageError(QStringLiteral("verify: cannot read %1").arg(filesFrom));
        for (QByteArray line : list.readAll().split('\n')) {
            if (line.endsWith('\r')) line.chop(1);
            if (!line.isEmpty()) listed.append(QFile::decodeName(line));
        }
    }
    QStringList files;
    for (const QString& path : listed) {
        const QFileInfo info(path);
        if (info.isDir()) files += filingsIn(path);
        else files.append(path);
    }
    return files;
}

bool sameFile(const QString& a, const QString& b)
{
    struct stat sa {
    }, sb{};
    return stat(QFile::encodeName(a).constData(), &sa) == 0 && stat(QFile::encodeName(b).constData(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace quillon::cli
