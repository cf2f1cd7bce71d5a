#include "InputList.h"

#include "Terminal.h"
#include "environment/InputFile.h"
#include "Usage.h"

#include "platform/FileFacts.h"
#include "platform/ParallelFor.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <climits>
#include <iostream>
#include <string>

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
    // Named in the platform's own form (C:\clients\a\76397250.C01 on Windows), as the
    // user writes paths there; sorted before, in the same order on every platform.
    for (QString& path : found) path = QDir::toNativeSeparators(path);
    return found;
}

struct PathKind {
    bool folder = false;
    qint64 size = -1; // of a file
};

PathKind kindOf(const QString& path)
{
    PathKind kind;
    const FileFacts facts = factsOf(path);
    kind.folder = facts.folder;
    kind.size = facts.size;
    return kind;
}

// Each path looked at once, a long list on several threads: a thousand stats one after
// another were a tenth of a batch of small filings, spent before its first file starts.
std::vector<PathKind> kindsOf(const QStringList& paths)
{
    constexpr qsizetype kPerThread = 128;
    std::vector<PathKind> kinds(size_t(paths.size()));
    const qsizetype threads =
        std::min<qsizetype>(std::max(1, QThread::idealThreadCount()), (paths.size() + kPerThread - 1) / kPerThread);
    parallelFor(threads, [&](qsizetype part) {
        for (qsizetype i = part; i < paths.size(); i += threads) kinds[size_t(i)] = kindOf(paths[i]);
    });
    return kinds;
}

// Each line a path, so at most the system's longest path: an endless line does not grow.
QStringList linesOf(std::istream& in)
{
    QStringList lines;
    std::string line;
    for (;;) {
        const LineRead read = readBoundedLine(in, line, PATH_MAX);
        if (read == LineRead::End) break;
        if (read == LineRead::TooLong)
            throw LineTooLong(QStringLiteral("verify: --files-from -: a line is longer than %1 bytes, the longest path; "
                                             "nothing more was read")
                                  .arg(PATH_MAX));
        if (!line.empty()) lines.append(QFile::decodeName(QByteArray::fromStdString(line)));
    }
    return lines;
}

} // namespace

QStringList expandInputs(const QStringList& arguments, const QString& filesFrom, std::vector<qint64>* sizes)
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
    const std::vector<PathKind> kinds = kindsOf(listed);
    QStringList files;
    files.reserve(listed.size());
    if (sizes) sizes->clear();
    for (qsizetype i = 0; i < listed.size(); ++i) {
        if (kinds[size_t(i)].folder) {
            const QStringList found = filingsIn(listed[i]);
            files += found;
            if (sizes) sizes->insert(sizes->end(), size_t(found.size()), -1);
        } else {
            files.append(listed[i]);
            if (sizes) sizes->push_back(kinds[size_t(i)].size);
        }
    }
    return files;
}

bool sameFile(const QString& a, const QString& b)
{
    return isSameFile(a, b);
}

} // namespace quillon::cli
