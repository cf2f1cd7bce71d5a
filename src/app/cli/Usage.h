#pragma once
// How the tool speaks: wrong usage throws UsageError (one line on standard error, status 2);
// a failure to do the work is one line on standard error and status 3.
#include "ExitStatus.h"

#include <QString>

#include <cstdio>
#include <stdexcept>

namespace quillon::cli {

class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Control characters of outside text (a file name, a filing's line) made visible, so that
// nothing from a filing drives the terminal: "\x1B" for ESC. Line breaks and tabs stay.
QString visible(const QString& text, bool keepLineBreaks = false);

// One line "quillon-cli: <message>" on standard error. A message of the system's own that has
// lines of its own keeps its line breaks (`keepLineBreaks`).
inline void complain(const QString& message, bool keepLineBreaks = false)
{
    std::fprintf(stderr, "quillon-cli: %s\n", visible(message, keepLineBreaks).toLocal8Bit().constData());
}

// The tool's texts of one kind, each from one function.
inline QString vanNeededText()
{
    return QStringLiteral("a VAN is needed: give --van-stdin or run on a terminal");
}
inline QString noVanText()
{
    return QStringLiteral("no VAN given");
}
// "cannot read PATH", or "cannot read PATH: why".
inline QString cannotReadText(const QString& path, const QString& why = {})
{
    return QStringLiteral("cannot read ") + path + (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
}
inline QString cannotWriteText(const QString& path)
{
    return QStringLiteral("cannot write ") + path;
}
inline QString cannotWriteIntoText(const QString& folder)
{
    return QStringLiteral("cannot write into ") + folder;
}
inline QString cannotWriteBesideText(const QString& file)
{
    return cannotWriteIntoText(QStringLiteral("the folder of ") + file);
}

// Complains and gives the status of a failure.
inline int failed(const QString& message)
{
    complain(message);
    return code(ExitStatus::Unreadable);
}

} // namespace quillon::cli
