#include "Terminal.h"

#include <cstdio>
#include <iostream>
#include <string>

#include <csignal>
#include <termios.h>
#include <unistd.h>

namespace quillon::cli {

bool stdinIsTerminal()
{
    return isatty(STDIN_FILENO) == 1;
}
bool stderrIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

LineRead readBoundedLine(std::istream& in, std::string& line, qsizetype longest)
{
    // Room for the longest line, its CR and the terminating NUL: a line that fills it is too long.
    std::string buffer(size_t(longest) + 2, '\0');
    in.getline(buffer.data(), std::streamsize(buffer.size()));
    const std::streamsize taken = in.gcount();
    if (in.fail() && !in.eof() && !in.bad()) return LineRead::TooLong;
    if (taken == 0 && (in.eof() || in.bad())) return LineRead::End;
    line.assign(buffer.c_str());
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (qsizetype(line.size()) > longest) return LineRead::TooLong;
    return LineRead::Line;
}

std::optional<QString> readStdinLine(const QString& what, qsizetype longest)
{
    std::string line;
    switch (readBoundedLine(std::cin, line, longest)) {
    case LineRead::End: return std::nullopt;
    case LineRead::TooLong:
        throw LineTooLong(QStringLiteral("standard input: the line of %1 is longer than %2 bytes; nothing more was read")
                              .arg(what)
                              .arg(longest));
    case LineRead::Line: break;
    }
    return QString::fromStdString(line);
}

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

class EchoOff {
public:
    EchoOff()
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
    ~EchoOff()
    {
        tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
        for (size_t i = 0; i < 3; ++i) sigaction(kPromptSignals[i], &g_previous[i], nullptr);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;
};

} // namespace

std::optional<QString> askHidden(const QString& prompt)
{
    if (!stdinIsTerminal()) return std::nullopt;
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    std::optional<QString> answer;
    {
        EchoOff quiet;
        answer = readStdinLine();
    }
    std::fputs("\n", stderr);
    return answer;
}

} // namespace quillon::cli
