#include "platform/DesktopOpener.h"

#include <QDir>

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace quillon {

bool openWithDesktop(const QString& fileOrAddress)
{
    // The shell's "open" verb, as the system's own programs open a file or an address.
    const bool address = fileOrAddress.contains(QLatin1String("://"));
    const std::wstring target = (address ? fileOrAddress : QDir::toNativeSeparators(fileOrAddress)).toStdWString();
    const HINSTANCE done = ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(done) > 32;
}

} // namespace quillon
