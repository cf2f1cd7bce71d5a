#include "platform/ProgramAnswer.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace quillon {

namespace {

// A handle the process was given: a file, a pipe or a console.
bool isGiven(DWORD which)
{
    const HANDLE h = GetStdHandle(which);
    return h && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

void showBox(const QString& text, const QString& title, UINT icon)
{
    const std::wstring message = text.toStdWString();
    const std::wstring caption = title.toStdWString();
    MessageBoxW(nullptr, message.c_str(), caption.c_str(), MB_OK | icon);
}

} // namespace

void answerOnStandardOutput(const QByteArray& text, const QString& title)
{
    // Redirected to a file or a pipe, or given a console: written there as it is.
    if (isGiven(STD_OUTPUT_HANDLE)) {
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.constData(), DWORD(text.size()), &written, nullptr);
        return;
    }
    showBox(QString::fromUtf8(text).trimmed(), title, MB_ICONINFORMATION);
}

void complainOnStandardError(const QString& text, const QString& title)
{
    if (isGiven(STD_ERROR_HANDLE)) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
        return;
    }
    showBox(text, title, MB_ICONWARNING);
}

} // namespace quillon
