#pragma once
// Reading secrets from the terminal or standard input. A VAN or password is never taken
// from the argument list, where other users of the machine can read it.
#include "Usage.h"

#include <QString>

#include <iosfwd>
#include <optional>
#include <string>

namespace quillon::cli {

bool stdinIsTerminal();
bool stderrIsTerminal();

// The longest line taken for a VAN or a password: they are a few characters, and an endless
// input must not grow without bound.
inline constexpr qsizetype kLongestSecretLine = 256;

// A line longer than its bound: the message names what was read; nothing more is read.
class LineTooLong : public UsageError {
public:
    using UsageError::UsageError;
};

enum class LineRead { Line, End, TooLong };
// One line of at most `longest` bytes into `line`, without its line break (LF or CR LF). On
// TooLong the rest of the line is left unread.
LineRead readBoundedLine(std::istream& in, std::string& line, qsizetype longest);

// The first line of standard input, without its line break; nothing at end of input. A line
// longer than `longest` bytes throws LineTooLong naming `what`.
std::optional<QString> readStdinLine(const QString& what = QStringLiteral("the VAN"), qsizetype longest = kLongestSecretLine);

// Asks on the terminal without echo; nothing when there is no terminal or input ended.
// An interrupt, hang-up or termination while asking gives the terminal its echo back and
// ends the tool with status 128 + the signal.
std::optional<QString> askHidden(const QString& prompt);

} // namespace quillon::cli
