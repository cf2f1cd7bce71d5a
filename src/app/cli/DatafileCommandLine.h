#pragma once
// quillon-cli datafile: the password file cipher of the program's protected data files.
#include "Subcommand.h"

namespace quillon::cli {

class DatafileCommandLine final : public Subcommand {
public:
    int run(const QStringList& args) override;
};

} // namespace quillon::cli
