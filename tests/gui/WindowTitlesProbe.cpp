// Opens the program's windows one after the other on a real X display, set up as the desktop
// program sets itself up, and prints for each the title the window system holds for it
// ("name<TAB>title" lines, UTF-8), read with xdotool from outside the program.
#include "environment/SharedSettings.h"
#include "reports/ReportEngine.h"
#include "ui/ContactTexts.h"
#include "ui/DesktopWindows.h"
#include "ui/MainWindow.h"
#include "ui/QtSeams.h"
#include "ui/StandardTranslations.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cstdio>

using namespace quillon;

namespace {

// The title of the window as the X server has it.
QString titleSeen(const QWidget& window)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), QString::number(window.winId())});
    if (!xdotool.waitForFinished(10000)) return QStringLiteral("<xdotool did not answer>");
    QByteArray out = xdotool.readAllStandardOutput();
    if (out.endsWith('\n')) out.chop(1);
    return QString::fromUtf8(out);
}

// The actions the window manager offers for the window (_NET_WM_ALLOWED_ACTIONS), its
// title bar buttons among them.
QString actionsSeen(const QWidget& window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()),
                                          QStringLiteral("_NET_WM_ALLOWED_ACTIONS"), QStringLiteral("_NET_WM_WINDOW_TYPE")});
    if (!xprop.waitForFinished(10000)) return QStringLiteral("<xprop did not answer>");
    return QString::fromUtf8(xprop.readAllStandardOutput()).trimmed().replace(QLatin1Char('\n'), QStringLiteral("; "));
}

void report(const char* name, const QWidget& window)
{
    std::printf("%s\t%s\n", name, titleSeen(window).toUtf8().constData());
    std::printf("%s-actions\t%s\n", name, actionsSeen(window).toUtf8().constData());
    std::fflush(stdout);
}

// Reports the modal window that `open` brings up, then closes it.
void reportModal(const char* name, const std::function<void()>& open)
{
    QTimer::singleShot(500, [name] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            report(name, *w);
            w->close();
        } else {
            std::printf("%s\t<no window>\n", name);
        }
    });
    open();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    installFontSubstitutions();
    installStandardTranslations(app);
    QtSeams seams;
    DesktopWindows windows(app, seams);
    windows.initApplication(kApplicationTitle);

    MainWindow main(seams.seams(), currentContactTexts());
    seams.setDialogParent(&main);
    main.show();
    QTimer::singleShot(500, [&] {
        report("main", main);
        reportModal("info", [&] { static_cast<MessageBoxes&>(seams.boxes).showInfo(QStringLiteral("請按下 ok 鍵")); });
        reportModal("error", [&] { static_cast<MessageBoxes&>(seams.boxes).showError(QStringLiteral("錯誤")); });
        reportModal("open", [&] {
            seams.files.openFile({QStringLiteral(" 開 啟 媒 申 檔 案 Open File"), QStringLiteral("*.C01|*.C01|*.*|*.*"), {}, {}});
        });
        reportModal("password", [&] { seams.askPdfPassword(); });
        // The error dialog the first time it shows: where its frame is against the screen, once
        // the window manager has framed it (and the dialog has had a moment to answer that).
        auto* poll = new QTimer(&app);
        poll->setInterval(50);
        QObject::connect(poll, &QTimer::timeout, [poll, tries = 0, steady = 0, last = QRect()]() mutable {
            QWidget* w = QApplication::activeModalWidget();
            const bool framed = w && w->windowHandle() && !w->windowHandle()->frameMargins().isNull();
            const QRect now = w ? w->frameGeometry() : QRect();
            steady = framed && now == last ? steady + 1 : 0;
            last = now;
            if (steady < 10 && ++tries < 200) return;
            poll->stop();
            if (!w) return;
            const QRect f = w->frameGeometry(), screen = w->screen()->availableGeometry();
            std::printf("errorlist-offset\t%d %d\n", f.center().x() - screen.center().x(), f.center().y() - screen.center().y());
            std::fflush(stdout);
            w->close();
        });
        poll->start();
        seams.showErrorList(QStringLiteral("\r\n錯誤\r\n"), QStringLiteral("76397250"));
        app.quit();
    });
    return app.exec();
}
