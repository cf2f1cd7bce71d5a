#include "platform/DesktopOpener.h"

#include <QDir>

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <string>

namespace quillon {

bool openWithDesktop(const QString& fileOrAddress)
{
    return openWithDesktopAndTell(fileOrAddress, 0);
}

bool openWithDesktopAndTell(const QString& fileOrAddress, int)
{
    // The shell's "open" verb, as the system's own programs open a file or an address. The
    // shell's answer comes at once: above 32 when a program took it, SE_ERR_NOASSOC when none
    // is registered for the file's type. Shell extensions it may call need COM on this thread.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const bool address = fileOrAddress.contains(QLatin1String("://"));
    const std::wstring target = (address ? fileOrAddress : QDir::toNativeSeparators(fileOrAddress)).toStdWString();
    const HINSTANCE done = ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    if (SUCCEEDED(com)) CoUninitialize();
    return reinterpret_cast<INT_PTR>(done) > 32;
}

} // namespace quillon
