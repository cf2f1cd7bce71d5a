/*
 * Reads single lines of bounded length from standard input, openly or with the echo off.
 * askHidden() goes through readStdinLine(), which turns the outcomes of readBoundedLine() into a
 * value, nothing or an exception.
 */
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

LineRead readBoundedLine(std::istream& in, std::string& line, qsizetype longest)
{
    // Room for the longest line, its CR and the terminating NUL: a line that fills it is too long.
    std::string buffer(size_t(longest) + 2, '\0');
    in.getline(buffer.data(), std::streamsize(buffer.size()));
    const std::streamsize taken = in.gcount();
    // Failure without end of input means the buffer filled before a line break came. An empty line
    // does not fail: its break counts in gcount(), so it is a Line, not End.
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

std::optional<QString> askHidden(const QString& prompt)
{
    if (!stdinIsTerminal()) return std::nullopt;
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    std::optional<QString> answer;
    {
        // The scope brings the echo back before the line break below, which stands in for the
        // user's unseen Enter.
        ConsoleEchoOff quiet;
        answer = readStdinLine();
    }
    std::fputs("\n", stderr);
    return answer;
}

} // namespace quillon::cli
