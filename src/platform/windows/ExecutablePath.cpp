#include "platform/ExecutablePath.h"

#include "NativePath.h"

#include <windows.h>

#include <vector>

namespace quillon {

QString systemExecutablePath()
{
    // The buffer grows until the whole path fits (long paths pass 260 characters).
    for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
        std::vector<wchar_t> buffer(size);
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), size);
        if (n == 0) return {};
        if (n < size) return windows::fromNativePath(buffer.data(), qsizetype(n));
    }
    return {};
}

QString executableName(const QString& base)
{
    return base + QStringLiteral(".exe");
}

} // namespace quillon
