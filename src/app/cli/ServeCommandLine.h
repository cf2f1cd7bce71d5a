#pragma once
// quillon-cli serve: the verification service over HTTP (see src/app/serve).
#include "Subcommand.h"

namespace quillon::cli {

class ServeCommandLine final : public Subcommand {
public:
    int run(const QStringList& args) override;
};

} // namespace quillon::cli
