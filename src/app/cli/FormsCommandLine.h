#pragma once
// quillon-cli forms: the media label and the delivery form as protected PDF, without a window.
#include "Subcommand.h"

namespace quillon::cli {

class FormsCommandLine final : public Subcommand {
public:
    int run(const QStringList& args) override;
};

} // namespace quillon::cli
