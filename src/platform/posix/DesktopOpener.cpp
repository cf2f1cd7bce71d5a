#include "platform/DesktopOpener.h"

#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace quillon {
namespace {

QString openerName()
{
#if defined(Q_OS_MACOS)
    return QStringLiteral("open");
#else
    return QStringLiteral("xdg-open");
#endif
}

} // namespace

bool openWithDesktop(const QString& fileOrAddress)
{
    return QProcess::startDetached(openerName(), {fileOrAddress});
}

bool openWithDesktopAndTell(const QString& fileOrAddress, int waitMs)
{
    // The opener with the path or address as its one argument, never through a shell. Its exit
    // status tells whether a program took the file; starting it only tells that it started.
    const QString opener = QStandardPaths::findExecutable(openerName());
    if (opener.isEmpty()) return false;
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({fileOrAddress});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    // The window keeps painting while the opener looks for a program.
    QEventLoop loop;
    QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    if (process->state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (process->state() != QProcess::NotRunning) {
        // It runs the program it found in the foreground. Never killed: it is the user's viewer.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return opened;
}

} // namespace quillon
