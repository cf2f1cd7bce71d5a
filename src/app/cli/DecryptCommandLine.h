#pragma once
// quillon-cli decrypt: opens a sealed filing with the company's VAN into a private file.
#include "Subcommand.h"

namespace quillon::cli {

class DecryptCommandLine final : public Subcommand {
public:
    int run(const QStringList& args) override;
};

} // namespace quillon::cli
