#pragma once
// quillon-cli convert: a text file as UTF-8 without a byte-order mark (the BOM tool's conversion).
#include "Subcommand.h"

namespace quillon::cli {

class ConvertCommandLine final : public Subcommand {
public:
    int run(const QStringList& args) override;
};

} // namespace quillon::cli
