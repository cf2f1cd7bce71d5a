#pragma once
// Paths as the Windows API takes them: absolute, backslashes, and the long-path prefix
// "\\?\" once they pass the old limit of 260 characters.
#include <QString>

#include <string>

namespace quillon::windows {

std::wstring nativePath(const QString& path);

// A path the system gave back, with '/' separators and without the long-path prefix.
QString fromNativePath(const wchar_t* path, qsizetype length);

} // namespace quillon::windows
