#pragma once
// The console the command-line tool asks its secrets on.
namespace quillon {

bool stdinIsConsole();
bool stderrIsConsole();

// Echo of typed characters off while it lives. Ended from outside meanwhile (an interrupt,
// a closed console), the echo comes back before the program ends.
class ConsoleEchoOff {
public:
    ConsoleEchoOff();
    ~ConsoleEchoOff();
    ConsoleEchoOff(const ConsoleEchoOff&) = delete;
    ConsoleEchoOff& operator=(const ConsoleEchoOff&) = delete;
};

} // namespace quillon
