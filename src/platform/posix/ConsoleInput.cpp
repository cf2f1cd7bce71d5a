#include "platform/ConsoleInput.h"

#include <csignal>
#include <cstddef>

#include <termios.h>
#include <unistd.h>

namespace quillon {
namespace {

// The terminal's settings before the prompt, for the signal handler to put back.
termios g_saved{};
constexpr int kPromptSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_previous[3];

extern "C" void restoreEchoAndLeave(int signal)
{
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
    const char newline = '\n';
    (void)!write(STDERR_FILENO, &newline, 1);
    for (size_t i = 0; i < 3; ++i) {
        if (kPromptSignals[i] != signal) continue;
        // A handler installed before (the cleanup of working files) still gets its turn.
        const auto previous = g_previous[i].sa_handler;
        if (previous != SIG_DFL && previous != SIG_IGN && !(g_previous[i].sa_flags & SA_SIGINFO)) {
            sigaction(signal, &g_previous[i], nullptr);
            previous(signal);
        }
    }
    _exit(128 + signal);
}

} // namespace

bool stdinIsConsole()
{
    return isatty(STDIN_FILENO) == 1;
}

bool stderrIsConsole()
{
    return isatty(STDERR_FILENO) == 1;
}

ConsoleEchoOff::ConsoleEchoOff()
{
    tcgetattr(STDIN_FILENO, &g_saved);
    struct sigaction action {};
    action.sa_handler = restoreEchoAndLeave;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < 3; ++i) sigaction(kPromptSignals[i], &action, &g_previous[i]);
    termios quiet = g_saved;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
}

ConsoleEchoOff::~ConsoleEchoOff()
{
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
    for (size_t i = 0; i < 3; ++i) sigaction(kPromptSignals[i], &g_previous[i], nullptr);
}

} // namespace quillon
