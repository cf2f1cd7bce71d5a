/*
 * Draws a looping animation of a sheet passing between two folders and shows it in a dialog with a
 * message while the caller goes on working. A timer advances the frame, and each frame is painted
 * from its number alone. The timer only fires while events are processed, so the picture stands
 * still during work that never returns to the event loop. Showing and hiding both pump events
 * themselves, leaving user input queued.
 */
#include "ui/WaitDialog.h"

#include "ui/UiFonts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <QWindow>
#include <QtMath>

namespace quillon {

namespace {

void drawFolder(QPainter& p, const QRectF& r, const QColor& colour)
{
    QPainterPath tab;
    // The tab spans top - 5 to top + 3; the body, drawn after it, covers the lower 3 pixels.
    tab.addRoundedRect(QRectF(r.left(), r.top() - 5, r.width() * 0.4, 8), 2, 2);
    p.setPen(QPen(colour.darker(160), 1));
    p.setBrush(colour.darker(115));
    p.drawPath(tab);
    p.setBrush(colour);
    p.drawRoundedRect(r, 3, 3);
}

void drawSheet(QPainter& p, const QPointF& centre, qreal angle)
{
    p.save();
    p.translate(centre);
    p.rotate(angle);
    const QRectF sheet(-8, -10, 16, 20);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawRect(sheet);
    p.setPen(QPen(QColor(70, 110, 200), 1));
    for (int i = 0; i < 4; ++i) p.drawLine(QPointF(-5, -6 + 4 * i), QPointF(5, -6 + 4 * i));
    p.restore();
}

} // namespace

WaitAnimation::WaitAnimation(QWidget* parent) : QWidget(parent)
{
    m_timer.setInterval(60);
    // Frame 23 wraps to 0, so one pass takes 24 x 60 = 1440 ms.
    connect(&m_timer, &QTimer::timeout, this, [this] { setFrame((m_frame + 1) % kFrames); });
}

void WaitAnimation::start()
{
    if (!m_timer.isActive()) m_timer.start();
}

void WaitAnimation::stop()
{
    m_timer.stop();
}

void WaitAnimation::setFrame(int frame)
{
    m_frame = qBound(0, frame, kFrames - 1);
    update();
}

void WaitAnimation::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = width(), h = height();
    const QRectF from(w / 2 - 120, h - 34, 56, 28), to(w / 2 + 64, h - 34, 56, 28);
    drawFolder(p, from, QColor(240, 200, 90));
    drawFolder(p, to, QColor(240, 200, 90));
    // The sheet rises out of the left folder along an arc and drops into the right one.
    const qreal t = qreal(m_frame) / (kFrames - 1);
    const qreal x = from.center().x() + (to.center().x() - from.center().x()) * t;
    // In the dialog's 64-pixel-high widget the sheet starts at y = 32 and rises at most 12 pixels.
    const qreal y = from.top() + 2 - qSin(t * M_PI) * (h - 52);
    drawSheet(p, QPointF(x, y), -25 + 50 * t);
}

WaitDialog::WaitDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(kWaitCaption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(355, 140);
    setFont(uiFont(kNewMingFont, 16));
    setModal(false);

    constexpr int margin = 5;
    m_animation = new WaitAnimation(this);
    m_animation->setGeometry(margin, margin, 355 - 2 * margin, 64);
    m_messageLabel = new QLabel(this);
    m_messageLabel->setObjectName(QStringLiteral("lblMessage"));
    m_messageLabel->setAlignment(Qt::AlignCenter);
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setGeometry(margin, margin + 64 + 8, 355 - 2 * margin, 51);
}

void WaitDialog::showWait(const QString& message)
{
    // Override cursors stack, so repeated calls push only one, matching the single restore in
    // hideWait().
    if (!m_cursorSet) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursorSet = true;
    m_animation->start();
    m_messageLabel->setText(message);
    if (!isVisible()) show();
    raise();
    // Under a window manager the window is mapped some time after show(); painted before
    // that, its message would never reach the screen.
    QElapsedTimer waited;
    waited.start();
    // The native window may not exist yet, hence the null test. The short sleep keeps the loop
    // from spinning when no events are pending.
    while (!(windowHandle() && windowHandle()->isExposed()) && waited.elapsed() < kExposeWaitMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        QThread::msleep(5);
    }
    // Paints at once, which also covers a new message on a dialog already visible.
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WaitDialog::hideWait()
{
    m_animation->stop();
    hide();
    // Without a preceding showWait() this would pop a cursor set elsewhere.
    if (m_cursorSet) QGuiApplication::restoreOverrideCursor();
    m_cursorSet = false;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace quillon
