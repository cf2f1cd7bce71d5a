#include "platform/ConsoleInput.h"

#include <cerrno>
#include <csignal>
#include <cstddef>

#include <termios.h>
#include <unistd.h>

namespace quillon {
namespace {

// The terminal's settings before the prompt, for the signal handlers to put back.
termios g_saved{};
termios g_quiet{};
// The signals that end the tool at the prompt, each with what was installed before.
constexpr int kPromptSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr size_t kEnding = sizeof kPromptSignals / sizeof kPromptSignals[0];
struct sigaction g_previous[kEnding];
struct sigaction g_previousStop, g_previousContinue;

// Only the terminal's foreground may set it: a job continued in the background would be
// stopped again by trying.
void setTerminal(const termios& settings)
{
    if (tcgetpgrp(STDIN_FILENO) == getpgrp()) tcsetattr(STDIN_FILENO, TCSANOW, &settings);
}

extern "C" void restoreEchoAndLeave(int signal)
{
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
    const char newline = '\n';
    (void)!write(STDERR_FILENO, &newline, 1);
    for (size_t i = 0; i < kEnding; ++i) {
        if (kPromptSignals[i] != signal) continue;
        // A handler installed before (the cleanup of working files) still gets its turn; a quit
        // has none of its own and takes the interrupt's, so that no working copy stays.
        const struct sigaction& before = g_previous[i].sa_handler != SIG_DFL || signal != SIGQUIT ? g_previous[i] : g_previous[0];
        const auto previous = before.sa_handler;
        if (previous != SIG_DFL && previous != SIG_IGN && !(before.sa_flags & SA_SIGINFO)) {
            sigaction(signal, &g_previous[i], nullptr);
            previous(signal);
        }
    }
    _exit(128 + signal);
}

// ^Z: the terminal gets its echo back while the tool is stopped.
extern "C" void restoreEchoAndStop(int)
{
    const int saved = errno;
    setTerminal(g_saved);
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction mine {};
    sigaction(SIGTSTP, &stop, &mine);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(SIGTSTP); // stops here until continued
    sigaction(SIGTSTP, &mine, nullptr);
    setTerminal(g_quiet);
    errno = saved;
}

// Continued after any stop: the prompt hides its input again.
extern "C" void hideEchoAgain(int)
{
    const int saved = errno;
    setTerminal(g_quiet);
    errno = saved;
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
    g_quiet = g_saved;
    g_quiet.c_lflag &= ~tcflag_t(ECHO);
    struct sigaction action {};
    action.sa_handler = restoreEchoAndLeave;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < kEnding; ++i) sigaction(kPromptSignals[i], &action, &g_previous[i]);
    struct sigaction stop {};
    stop.sa_handler = restoreEchoAndStop;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &stop, &g_previousStop);
    struct sigaction resume = stop;
    resume.sa_handler = hideEchoAgain;
    sigaction(SIGCONT, &resume, &g_previousContinue);
    tcsetattr(STDIN_FILENO, TCSANOW, &g_quiet);
}

ConsoleEchoOff::~ConsoleEchoOff()
{
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
    for (size_t i = 0; i < kEnding; ++i) sigaction(kPromptSignals[i], &g_previous[i], nullptr);
    sigaction(SIGTSTP, &g_previousStop, nullptr);
    sigaction(SIGCONT, &g_previousContinue, nullptr);
}

} // namespace quillon
