#pragma once
// Wrong usage: a one-line message on standard error and exit status 2.
#include <QString>

#include <stdexcept>

namespace quillon::cli {

class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

} // namespace quillon::cli
