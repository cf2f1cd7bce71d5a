#pragma once
// How the tool speaks: wrong usage throws UsageError (one line on standard error, status 2);
// a failure to do the work is one line on standard error and status 3.
#include <QString>
#include <QStringList>

#include <cstdio>
#include <stdexcept>

namespace quillon::cli {

class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// One line "quillon-cli: <message>" on standard error.
inline void complain(const QString& message)
{
    std::fprintf(stderr, "quillon-cli: %s\n", message.toLocal8Bit().constData());
}

// Complains and gives the status of a failure.
inline int failed(const QString& message)
{
    complain(message);
    return 3;
}

// The value after option args[i] (advancing i to it); wrong usage when there is none.
inline QString takeValue(const QStringList& args, int& i, const QString& command)
{
    if (i + 1 >= args.size()) throw UsageError(QStringLiteral("%1: %2 needs a value").arg(command, args[i]));
    return args[++i];
}

} // namespace quillon::cli
