#pragma once
// The inputs of a batch as they come: paths on the command line, folders searched for
// filing files, and lists of paths one a line.
#include <QString>
#include <QStringList>

#include <vector>

namespace quillon::cli {

// The paths in order: a folder becomes its *.C01 files (any case, subfolders too) sorted by
// path; filesFrom (a file, or "-" for standard input) adds its lines after the arguments.
// Throws UsageError when filesFrom cannot be read. `sizes`, when given, receives the size of
// each path as it was looked at (-1 where it was not: a folder's files, a path not there).
QStringList expandInputs(const QStringList& arguments, const QString& filesFrom, std::vector<qint64>* sizes = nullptr);

// True when both paths name one existing file.
bool sameFile(const QString& a, const QString& b);

} // namespace quillon::cli
