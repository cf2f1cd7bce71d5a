#pragma once
// quillon-cli verify: the Verify command over a batch of files, as text or JSON lines.
#include "Subcommand.h"

namespace quillon::cli {

class VerifyCommandLine final : public Subcommand {
public:
    int run(const QStringList& args) override;
};

} // namespace quillon::cli
