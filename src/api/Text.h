#pragma once
// The library's texts cross its interface as UTF-8 in standard strings.
#include <QDir>
#include <QFile>
#include <QString>

#include <filesystem>
#include <string>
#include <string_view>

namespace quillon::api {

inline QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

inline std::string toUtf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// A path as the platform names it, and back: the bytes of a POSIX path as they are.
inline QString fromPath(const std::filesystem::path& path)
{
#if defined(_WIN32)
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

inline std::filesystem::path toPath(const QString& path)
{
#if defined(_WIN32)
    // Qt's '/' turned into the system's '\\', as the caller shows the path to its users.
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

} // namespace quillon::api
