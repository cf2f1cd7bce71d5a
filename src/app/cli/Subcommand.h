#pragma once
// One subcommand of quillon-cli: takes the arguments after its name and gives the exit
// status; wrong usage throws UsageError.
#include <QStringList>

namespace quillon::cli {

class Subcommand {
public:
    virtual ~Subcommand() = default;
    virtual int run(const QStringList& args) = 0;
};

} // namespace quillon::cli
