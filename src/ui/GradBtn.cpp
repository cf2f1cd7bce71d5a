/*
 * Draws and drives a push button without a native control. Mouse events, Enter and the caption's
 * mnemonic all end in Click(), which puts the button up, may close the surrounding dialog and then
 * emits OnClick. The mouse handlers move m_pressed through press() and release(), and that flag
 * decides the gradient direction, the frame's light side and the caption offset. Painting composes
 * the layers in RenderFace() and copies the result to the widget.
 */
#include "ui/GradBtn.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QShortcutEvent>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace quillon {

TGradBtn::TGradBtn(QWidget* parent) : QWidget(parent)
{
    // The colours are read from the palette once, at construction; forms override them through the
    // setters.
    const QPalette pal = QApplication::palette();
    m_txtHilite = pal.color(QPalette::Light);
    m_txtShadow = pal.color(QPalette::Dark);
    m_disabledColor = pal.color(QPalette::Disabled, QPalette::WindowText);
    setFont(QFont(QStringLiteral("新細明體"), 12));
    setFocusPolicy(Qt::StrongFocus);
    // Every paint covers the whole face; there is no background to erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(75, 25);
}

// The delegated constructor runs first, so the caption and its shortcut are set on a fully
// initialised button.
TGradBtn::TGradBtn(const QString& caption, QWidget* parent) : TGradBtn(parent) { SetCaption(caption); }

// The box starts a third larger than the face on each side, so the first ellipse reaches past the
// corners, and shrinks by whole-number percentages. For 75 x 25, step 0 gives left -25, top -8,
// size 125 x 41; step 40 has r = 50 and t = 16, giving left 25, top 8, size 25 x 9.
QRect TGradBtn::EllipseRect(int w, int h, int i)
{
    const int r = (w + w / 3 + w / 3) * i / 100;
    const int t = (h + h / 3 + h / 3) * i / 100;
    const int left = -w / 3 + r;
    const int top = -h / 3 + t;
    const int right = w + w / 3 - r;
    const int bottom = h + h / 3 - t;
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

QColor TGradBtn::StepColor(const QColor& begin, const QColor& end, int i)
{
    // Multiplying before dividing keeps the integer precision. From green 128 to 255, step 20
    // gives 128 + 127 * 20 / 40 = 191; steps 0 and 40 hit the end colours exactly.
    auto step = [i](int b, int e) { return b + (e - b) * i / (kSteps - 1); };
    return QColor(step(begin.red(), end.red()), step(begin.green(), end.green()), step(begin.blue(), end.blue()));
}

QString TGradBtn::StripAccelerator(const QString& caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            // A doubled mark yields one literal ampersand and both characters are consumed; a
            // single or trailing mark is dropped. "A&&B&C" becomes "A&BC".
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

void TGradBtn::SetCaption(const QString& caption)
{
    m_caption = caption;
    // Must follow the assignment, because the mnemonic is read from m_caption.
    updateShortcut();
    update();
}

void TGradBtn::SetBeginColor(const QColor& c) { m_beginColor = c; update(); }
void TGradBtn::SetEndColor(const QColor& c) { m_endColor = c; update(); }
void TGradBtn::SetBtnHiliteClr(const QColor& c) { m_btnHilite = c; update(); }
void TGradBtn::SetBtnShadowClr(const QColor& c) { m_btnShadow = c; update(); }
// A negative size becomes 0, which draws no frame.
void TGradBtn::SetBtnFrameSize(int size) { m_frameSize = qMax(0, size); update(); }
void TGradBtn::SetTxtHiliteClr(const QColor& c) { m_txtHilite = c; update(); }
void TGradBtn::SetTxtShadowClr(const QColor& c) { m_txtShadow = c; update(); }
void TGradBtn::SetDisabledColor(const QColor& c) { m_disabledColor = c; update(); }
void TGradBtn::SetFontColor(const QColor& c) { m_fontColor = c; update(); }
void TGradBtn::SetSwapColors(bool on) { m_swapColors = on; update(); }
void TGradBtn::SetShowFocus(bool on) { m_showFocus = on; update(); }
void TGradBtn::SetTextShadeType(TTextShadeType t) { m_shade = t; update(); }
void TGradBtn::SetJustification(TJustification j) { m_justification = j; update(); }

void TGradBtn::SetPicture(const QPixmap& picture)
{
    // A strip of several glyphs shows its first.
    m_picture = picture.isNull() ? QPixmap() : picture.copy(0, 0, picture.height(), picture.height());
    update();
}

// Swapping is its own inverse, so press() and release() must call it in pairs. While the button is
// down with swapping on, BeginColor() returns the colour that was set as the end colour.
void TGradBtn::exchangeColors()
{
    if (m_swapColors) std::swap(m_beginColor, m_endColor);
}

void TGradBtn::press()
{
    // The guard stops a second press from swapping the colours back.
    if (m_pressed) return;
    m_pressed = true;
    exchangeColors();
    // repaint() draws at once, where update() would wait for the event loop, so the pressed look
    // shows immediately.
    repaint();
}

void TGradBtn::release()
{
    if (!m_pressed) return;
    exchangeColors();
    m_pressed = false;
    repaint();
}

void TGradBtn::Click()
{
    if (!isEnabled()) return;
    // Only a pressed button has its colours exchanged; a keyboard click finds them in place.
    release();
    // Pending events are handled before the action starts, which may take long.
    QCoreApplication::processEvents();
    if (m_modalResult > 0) {
        // The dialog is closed before OnClick is emitted, so slots run with its result already
        // set. A modal result of 0 or a window that is not a QDialog skips this.
        if (auto* dialog = qobject_cast<QDialog*>(window()); dialog && dialog->isVisible()) dialog->done(m_modalResult);
    }
    Q_EMIT OnClick();
}

void TGradBtn::mousePressEvent(QMouseEvent* event)
{
    // Reported for whichever button went down; the rest of the handler concerns the left one.
    Q_EMIT OnMouseDown(event->button(), event->position().toPoint());
    if (event->button() != Qt::LeftButton) return;
    m_leftDown = true;
    m_inside = true;
    m_clicked = false;
    setFocus(Qt::MouseFocusReason);
    press();
}

void TGradBtn::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_leftDown) {
        m_leftDown = false;
        // A button dragged off and let go outside is no longer pressed, so it does not click.
        if (m_pressed && rect().contains(event->position().toPoint())) {
            m_clicked = true;
            Click();
        }
    }
    // The click already put the button up; otherwise release it here.
    if (m_clicked)
        m_clicked = false;
    else
        release();
    Q_EMIT OnMouseUp(event->button(), event->position().toPoint());
}

void TGradBtn::mouseMoveEvent(QMouseEvent* event)
{
    // While the button is held the pointer is grabbed, so entry and exit show up as moves.
    if (!m_leftDown) return;
    const bool inside = rect().contains(event->position().toPoint());
    // Acts just on crossings of the edge; moves that stay on one side change nothing.
    if (inside == m_inside) return;
    m_inside = inside;
    if (inside) {
        press();
        Q_EMIT OnMouseEnter();
    } else {
        release();
        Q_EMIT OnMouseLeave();
    }
}

void TGradBtn::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    Q_EMIT OnMouseEnter();
}

void TGradBtn::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    Q_EMIT OnMouseLeave();
}

void TGradBtn::keyPressEvent(QKeyEvent* event)
{
    // Returning without the base call leaves the event accepted, so Enter does not travel on to
    // the dialog and trigger its default button too. Other keys go to the base class, which lets
    // them propagate.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TGradBtn::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The focus rectangle is part of the composed face, so a focus change needs a new paint.
    update();
}

void TGradBtn::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TGradBtn::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) update();
    QWidget::changeEvent(event);
}

bool TGradBtn::event(QEvent* event)
{
    // Grabbed shortcuts arrive here as QEvent::Shortcut, not through keyPressEvent(). The id check
    // limits the click to this button's own mnemonic.
    if (event->type() == QEvent::Shortcut) {
        auto* se = static_cast<QShortcutEvent*>(event);
        if (se->shortcutId() == m_shortcutId && isEnabled()) {
            Click();
            return true;
        }
    }
    return QWidget::event(event);
}

void TGradBtn::updateShortcut()
{
    // The old grab is given up first, or the previous caption's key would keep working. An id of 0
    // means none is held.
    if (m_shortcutId != 0) releaseShortcut(m_shortcutId);
    m_shortcutId = 0;
    const QKeySequence mnemonic = QKeySequence::mnemonic(m_caption);
    if (!mnemonic.isEmpty()) m_shortcutId = grabShortcut(mnemonic);
}

void TGradBtn::paintFace(QPainter& p)
{
    const int w = width(), h = height();
    p.setPen(Qt::NoPen);
    // Drawn from largest to smallest, each ellipse covering the middle of the one before, so the
    // begin colour stays at the rim and the end colour fills the centre.
    for (int i = 0; i < kSteps; ++i) {
        p.setBrush(StepColor(m_beginColor, m_endColor, i));
        p.drawEllipse(EllipseRect(w, h, i));
    }
}

void TGradBtn::paintFrame(QPainter& p)
{
    // Exchanging the light and dark sides makes the pressed button look sunken.
    const QColor topLeft = m_pressed ? m_btnShadow : m_btnHilite;
    const QColor bottomRight = m_pressed ? m_btnHilite : m_btnShadow;
    const int w = width(), h = height();
    // The second condition stops the rings at the middle of the face: with a height of 25, k ends
    // at 12 however large the frame size is.
    for (int k = 0; k < m_frameSize && 2 * k < qMin(w, h); ++k) {
        const int l = k, t = k, r = w - 1 - k, b = h - 1 - k;
        p.setPen(topLeft);
        p.drawLine(l, b, l, t);
        p.drawLine(l, t, r, t);
        p.setPen(bottomRight);
        p.drawLine(r, t, r, b);
        p.drawLine(r, b, l, b);
    }
}

void TGradBtn::paintCaption(QPainter& p)
{
    const int s = m_pressed ? 1 : 0;
    const int w = width(), h = height();
    const int picW = m_picture.isNull() ? 0 : m_picture.width();
    const QFontMetrics fm(font());
    const QString plain = StripAccelerator(m_caption);
    // Measured without the accelerator marks, since drawText() turns them into an underline that
    // takes no width.
    const int textW = fm.horizontalAdvance(plain);
    const int textH = fm.height();
    const int boxH = qMax(textH, m_picture.isNull() ? 0 : m_picture.height());
    const int y = (h - boxH) / 2;
    int x = 0;
    switch (m_justification) {
    case TJustification::jLeft: x = 2 * picW + 2 + s; break;
    // Centres picture and text together. With w = 75, textW = 30 and a 16-pixel picture, x is 61 /
    // 2 = 30 and the picture starts at 30 - 16 - 2 = 12.
    case TJustification::jCenter: x = (w - textW + picW) / 2 + s; break;
    case TJustification::jRight: x = w - textW - 2 + s; break;
    }

    p.setFont(font());
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine;
    const int textY = y + s + (boxH - textH) / 2;
    auto layer = [&](const QColor& c, int dx, int dy) {
        p.setPen(c);
        p.drawText(QRect(x + dx, textY + dy, textW + 4, textH), flags, m_caption);
    };
    // Layers overlap, so the order counts: the offset copies go down first and the body text at 0,
    // 0 covers them.
    if (m_shade == TTextShadeType::Heavy) layer(m_txtShadow, -1, -1);
    layer(m_txtHilite, 1, 1);
    layer(isEnabled() ? m_fontColor : m_disabledColor, 0, 0);

    if (!m_picture.isNull()) p.drawPixmap(x - picW - 2, (h - m_picture.height()) / 2, m_picture);
}

QImage TGradBtn::RenderFace()
{
    // At least 1 x 1, because a QImage with a zero side is null and cannot be painted on.
    QImage face(qMax(1, width()), qMax(1, height()), QImage::Format_RGB32);
    face.fill(Qt::white);
    QPainter p(&face);
    paintFace(p);
    paintFrame(p);
    paintCaption(p);
    // Drawn last, two pixels inside the edges, so the gradient and frame cannot hide it.
    if (hasFocus() && m_showFocus) {
        QStyleOptionFocusRect opt;
        opt.initFrom(this);
        opt.rect = rect().adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
    }
    return face;
}

void TGradBtn::paintEvent(QPaintEvent*)
{
    // Composed off screen and copied in one step, so the face never flickers.
    const QImage face = RenderFace();
    QPainter p(this);
    p.drawImage(0, 0, face);
}

} // namespace quillon
