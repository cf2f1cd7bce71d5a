#include "platform/LoadableModule.h"

#include "NativePath.h"

#include <windows.h>

namespace quillon {

void* loadModule(const QString& path, QString* error)
{
    // The full path, and the libraries it needs from its own folder first (then the system's),
    // not from the current folder or the program's.
    const HMODULE module = LoadLibraryExW(windows::nativePath(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module && error) *error = qt_error_string(int(GetLastError()));
    return reinterpret_cast<void*>(module);
}

void* loadLinkedLibrary(const QString& name, QString* error)
{
    // The search of a program's imported libraries: its own folder first, then the system's.
    const std::wstring file = name.toStdWString();
    const HMODULE module = LoadLibraryExW(file.c_str(), nullptr, 0);
    if (!module && error) *error = qt_error_string(int(GetLastError()));
    return reinterpret_cast<void*>(module);
}

void* moduleEntry(void* module, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void unloadModule(void* module)
{
    FreeLibrary(static_cast<HMODULE>(module));
}

} // namespace quillon
