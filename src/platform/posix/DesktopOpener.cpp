#include "platform/DesktopOpener.h"

#include <QProcess>

namespace quillon {

bool openWithDesktop(const QString& fileOrAddress)
{
#if defined(Q_OS_MACOS)
    return QProcess::startDetached(QStringLiteral("open"), {fileOrAddress});
#else
    return QProcess::startDetached(QStringLiteral("xdg-open"), {fileOrAddress});
#endif
}

} // namespace quillon
