#pragma once
// The tool's own arguments: --help, --version, and the subcommand that takes the rest.
#include <QStringList>

namespace quillon::cli {

// The exit status of the whole run; arguments without the program's name.
int runTool(QStringList args);

} // namespace quillon::cli
