#include "platform/ProgramAnswer.h"

#include <windows.h>

#include <string>

namespace quillon {

void answerOnStandardOutput(const QByteArray& text, const QString& title)
{
    // Redirected to a file or a pipe, or given a console: written there as it is.
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN) {
        DWORD written = 0;
        WriteFile(out, text.constData(), DWORD(text.size()), &written, nullptr);
        return;
    }
    const std::wstring message = QString::fromUtf8(text).trimmed().toStdWString();
    const std::wstring caption = title.toStdWString();
    MessageBoxW(nullptr, message.c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION);
}

} // namespace quillon
