#include "Terminal.h"

#include "platform/ConsoleInput.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace quillon::cli {

bool stdinIsTerminal()
{
    return stdinIsConsole();
}
bool stderrIsTerminal()
{
    return stderrIsConsole();
}

std::optional<QString> readStdinLine()
{
    std::string line;
    if (!std::getline(std::cin, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return QString::fromStdString(line);
}

std::optional<QString> askHidden(const QString& prompt)
{
    if (!stdinIsTerminal()) return std::nullopt;
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    std::optional<QString> answer;
    {
        ConsoleEchoOff quiet;
        answer = readStdinLine();
    }
    std::fputs("\n", stderr);
    return answer;
}

} // namespace quillon::cli
