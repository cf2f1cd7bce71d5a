#pragma once
// Runs a probe program on a fresh Xvfb display with a window manager (openbox), as a user's
// desktop shows the program's windows; for tests that read what really reached the screen.
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace quillon::test {

// The tools such a run needs, or the first one missing.
inline QString missingWindowManagerTool()
{
    for (const char* tool : {"xvfb-run", "openbox", "xdotool", "xprop"})
        if (QStandardPaths::findExecutable(QString::fromUtf8(tool)).isEmpty()) return QString::fromUtf8(tool);
    return {};
}

struct ProbeRun {
    bool finished = false;
    int exitCode = -1;
    QByteArray out, err;
};

// `probe` with `arguments` on a screen of `screen` ("1024x768x24"), once the window manager
// has taken over; `environment` entries (NAME=VALUE) are added for the probe alone.
inline ProbeRun runUnderWindowManager(const QString& probe, const QStringList& arguments = {},
                                      const QString& screen = QStringLiteral("1024x768x24"), const QStringList& environment = {})
{
    const QString script = QStringLiteral("openbox --sm-disable >/dev/null 2>&1 & wm=$!\n"
                                          "for i in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "
                                          "'window id' && break; sleep 0.1; done\n"
                                          "env QT_QPA_PLATFORM=xcb \"$@\"; status=$?\n"
                                          "kill $wm; exit $status\n");
    QStringList args{QStringLiteral("-a"),   QStringLiteral("-s"), QStringLiteral("-screen 0 ") + screen,
                     QStringLiteral("bash"), QStringLiteral("-c"), script,
                     QStringLiteral("_")};
    args << environment << probe << arguments;
    QProcess run;
    run.start(QStringLiteral("xvfb-run"), args);
    ProbeRun result;
    result.finished = run.waitForFinished(120000);
    result.exitCode = run.exitCode();
    result.out = run.readAllStandardOutput();
    result.err = run.readAllStandardError();
    return result;
}

} // namespace quillon::test
