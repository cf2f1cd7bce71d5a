#include "NativePath.h"

#include <QDir>
#include <QFileInfo>

namespace quillon::windows {
namespace {

// Below this the old API calls take the path as it is; the prefix also turns off the
// system's own clean-up of the path, so it is only added to an absolute, cleaned one.
constexpr qsizetype kOldLimit = 248;

} // namespace

std::wstring nativePath(const QString& path)
{
    if (path.isEmpty()) return {};
    QString native = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (native.size() >= kOldLimit && !native.startsWith(QLatin1String("\\\\?\\"))) {
        if (native.startsWith(QLatin1String("\\\\"))) native = QLatin1String("\\\\?\\UNC\\") + native.mid(2);
        else native = QLatin1String("\\\\?\\") + native;
    }
    return native.toStdWString();
}

QString fromNativePath(const wchar_t* path, qsizetype length)
{
    QString text = QString::fromWCharArray(path, length);
    if (text.startsWith(QLatin1String("\\\\?\\UNC\\"))) text = QLatin1String("\\\\") + text.mid(8);
    else if (text.startsWith(QLatin1String("\\\\?\\"))) text = text.mid(4);
    return QDir::fromNativeSeparators(text);
}

} // namespace quillon::windows
