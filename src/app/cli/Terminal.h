#pragma once
// Reading secrets from the terminal or standard input. A VAN or password is never taken
// from the argument list, where other users of the machine can read it.
#include <QString>

#include <optional>

namespace quillon::cli {

bool StdinIsTerminal();
bool StderrIsTerminal();

// The first line of standard input, without its line break; nothing at end of input.
std::optional<QString> ReadStdinLine();

// Asks on the terminal without echo; nothing when there is no terminal or input ended.
std::optional<QString> AskHidden(const QString& prompt);

} // namespace quillon::cli
