#pragma once
// Reading secrets from the terminal or standard input. A VAN or password is never taken
// from the argument list, where other users of the machine can read it.
#include <QString>

#include <optional>

namespace quillon::cli {

bool stdinIsTerminal();
bool stderrIsTerminal();

// The first line of standard input, without its line break; nothing at end of input.
std::optional<QString> readStdinLine();

// Asks on the terminal without echo; nothing when there is no terminal or input ended.
// An interrupt, hang-up or termination while asking gives the terminal its echo back and
// ends the tool with status 128 + the signal.
std::optional<QString> askHidden(const QString& prompt);

} // namespace quillon::cli
