#pragma once
// The command-line tool's output is the same bytes on every platform: a script that compares
// or parses it (JSON, error lists) sees no line ends the system added.
namespace quillon {

// Standard input, output and error pass bytes as they are (Windows would otherwise turn
// each LF into CR LF on output and take CR LF in as LF).
void keepStandardStreamsBinary();

} // namespace quillon
