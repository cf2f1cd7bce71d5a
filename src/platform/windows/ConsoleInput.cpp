#include "platform/ConsoleInput.h"

#include <windows.h>

namespace quillon {
namespace {

DWORD g_savedMode = 0;

bool isConsole(DWORD which)
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

// Called on a thread of its own when the console is interrupted or closed: the echo comes
// back, and the event goes on to the handlers before this one.
BOOL WINAPI restoreEcho(DWORD)
{
    SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), g_savedMode);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), "\n", 1, &written, nullptr);
    return FALSE;
}

} // namespace

bool stdinIsConsole()
{
    return isConsole(STD_INPUT_HANDLE);
}

bool stderrIsConsole()
{
    return isConsole(STD_ERROR_HANDLE);
}

ConsoleEchoOff::ConsoleEchoOff()
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (!GetConsoleMode(input, &g_savedMode)) return;
    SetConsoleCtrlHandler(restoreEcho, TRUE);
    SetConsoleMode(input, g_savedMode & ~DWORD(ENABLE_ECHO_INPUT));
}

ConsoleEchoOff::~ConsoleEchoOff()
{
    SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), g_savedMode);
    SetConsoleCtrlHandler(restoreEcho, FALSE);
}

} // namespace quillon
