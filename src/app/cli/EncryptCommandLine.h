#pragma once
// quillon-cli encrypt: seals a plain filing with the company's VAN.
#include "Subcommand.h"

namespace quillon::cli {

class EncryptCommandLine final : public Subcommand {
public:
    int run(const QStringList& args) override;
};

} // namespace quillon::cli
