// The probe of WaitWindowTest: shows the please-wait window as the Verify command does, runs
// long work, and reads the window's message back from the screen while the work runs; the main
// window is resized meanwhile, as a user would, and must repaint. Prints "ink <pixels> same
// <share> cursor <0|1> restored <0|1> paints <n>"; exits 0 when the message was on screen as
// the label paints it and the main window kept painting.
#include "reports/ReportEngine.h"
#include "support/FakeSeams.h"
#include "ui/ContactTexts.h"
#include "ui/MainWindow.h"
#include "ui/QtSeams.h"
#include "ui/WaitDialog.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <cstdio>

using namespace quillon;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    installFontSubstitutions();
    test::FakeSeams fake;
    MainWindow main(fake.seams(), ContactTexts{});
    main.setWindowState(Qt::WindowNoState);
    main.resize(700, 500);
    main.show();
    int paints = 0;
    struct PaintCounter : QObject {
        int& count;
        explicit PaintCounter(int& c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) ++count;
            return false;
        }
    } counter(paints);
    QtSeams seams;
    seams.setDialogParent(&main);
    seams.showWait(QStringLiteral("申報資料檔案讀取中...請稍候..."));
    QImage onScreen, expected;
    bool waitCursor = false;
    // The window manager's resizes of the main window while the work runs.
    QTimer resizer;
    resizer.setInterval(100);
    QObject::connect(&resizer, &QTimer::timeout, &main, [&] { main.resize(main.width() + 4, main.height()); });
    qobject_cast<QAbstractScrollArea*>(main.centralWidget())->viewport()->installEventFilter(&counter);
    resizer.start();
    paints = 0;
    seams.runLongWork([&] {
        QThread::msleep(1500);
        onGuiThread([&] {
            QLabel* label = seams.waitDialog().messageLabel();
            const QPoint at = label->mapToGlobal(QPoint(0, 0));
            onScreen = QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), label->width(), label->height()).toImage();
            expected = label->grab().toImage();
            waitCursor = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        });
    });
    resizer.stop();
    const int paintsDuringWork = paints;
    seams.hideWait();
    const bool restored = QGuiApplication::overrideCursor() == nullptr;

    onScreen = onScreen.convertToFormat(QImage::Format_RGB32);
    expected = expected.convertToFormat(QImage::Format_RGB32);
    qint64 ink = 0, same = 0, all = 0;
    if (onScreen.size() == expected.size()) {
        const QRgb background = expected.pixel(0, 0);
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) {
                ++all;
                if (onScreen.pixel(x, y) == expected.pixel(x, y)) ++same;
                if (qGray(onScreen.pixel(x, y)) + 60 < qGray(background)) ++ink;
            }
    }
    const double share = all ? double(same) / double(all) : 0.0;
    std::printf("ink %lld same %.3f cursor %d restored %d paints %d\n", ink, share, int(waitCursor), int(restored),
                paintsDuringWork);
    return ink > 100 && share > 0.98 && waitCursor && restored && paintsDuringWork >= 5 ? 0 : 1;
}
