/*
 * Implements a self-painted gradient push button. Input handlers turn mouse, Enter and mnemonic
 * events into click(), while press() and release() keep m_pressed and the order of the two
 * gradient colours in step. Setters store a value and schedule a paint; the press state repaints
 * immediately. A paint runs renderFace(), which stacks gradient, frame, caption and focus
 * rectangle in that order on an image. The click itself may finish the enclosing dialog before
 * onClick reaches its slots.
 */
#include "ui/GradientButton.h"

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

GradientButton::GradientButton(QWidget* parent) : QWidget(parent)
{
    // A snapshot: a later palette change does not reach these three members.
    const QPalette pal = QApplication::palette();
    m_txtHilite = pal.color(QPalette::Light);
    m_txtShadow = pal.color(QPalette::Dark);
    m_disabledColor = pal.color(QPalette::Disabled, QPalette::WindowText);
    setFont(QFont(QStringLiteral("新細明體"), 12));
    // Takes focus by Tab as well as by click, which keyPressEvent() needs to receive Enter.
    setFocusPolicy(Qt::StrongFocus);
    // Every paint covers the whole face; there is no background to erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(75, 25);
}

GradientButton::GradientButton(const QString& caption, QWidget* parent) : GradientButton(parent)
{
    setCaption(caption);
}

// Each step moves all four sides inwards by i percent of the enlarged size, which is about 5/3 of
// the face. On a 90 x 30 face, step 0 spans -30 to 120 and -10 to 40; step 40 has r = 60 and t =
// 20 and spans 30 to 60 and 10 to 20. The last ellipse is therefore about a third of the face, not
// a point.
QRect GradientButton::ellipseRect(int w, int h, int i)
{
    const int r = (w + w / 3 + w / 3) * i / 100;
    const int t = (h + h / 3 + h / 3) * i / 100;
    const int left = -w / 3 + r;
    const int top = -h / 3 + t;
    const int right = w + w / 3 - r;
    const int bottom = h + h / 3 - t;
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

QColor GradientButton::stepColor(const QColor& begin, const QColor& end, int i)
{
    // Works for falling channels too, with division truncating towards zero: from 255 to 0, step
    // 10 gives 255 - 63 = 192. The divisor is kSteps - 1 so that the last index lands on the end
    // colour.
    auto step = [i](int b, int e) { return b + (e - b) * i / (kSteps - 1); };
    return QColor(step(begin.red(), end.red()), step(begin.green(), end.green()), step(begin.blue(), end.blue()));
}

QString GradientButton::stripAccelerator(const QString& caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            // The bounds test comes first, so a mark at the very end is dropped without reading
            // past the string. "R&&D &Go" becomes "R&D Go".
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

void GradientButton::setCaption(const QString& caption)
{
    m_caption = caption;
    // Registers the new mnemonic, so a caption change also changes the key that clicks the button.
    updateShortcut();
    update();
}

void GradientButton::setBeginColor(const QColor& c)
{
    m_beginColor = c;
    // update() merely queues a paint, so a form that sets several colours in a row usually gets
    // one repaint.
    update();
}
void GradientButton::setEndColor(const QColor& c)
{
    m_endColor = c;
    update();
}
void GradientButton::setBtnHiliteClr(const QColor& c)
{
    m_btnHilite = c;
    update();
}
void GradientButton::setBtnShadowClr(const QColor& c)
{
    m_btnShadow = c;
    update();
}
void GradientButton::setBtnFrameSize(int size)
{
    // Clamped at zero, which makes the loop in paintFrame() draw nothing.
    m_frameSize = qMax(0, size);
    update();
}
void GradientButton::setTxtHiliteClr(const QColor& c)
{
    m_txtHilite = c;
    update();
}
void GradientButton::setTxtShadowClr(const QColor& c)
{
    m_txtShadow = c;
    update();
}
void GradientButton::setDisabledColor(const QColor& c)
{
    m_disabledColor = c;
    update();
}
void GradientButton::setFontColor(const QColor& c)
{
    m_fontColor = c;
    update();
}
void GradientButton::setSwapColors(bool on)
{
    m_swapColors = on;
    update();
}
void GradientButton::setShowFocus(bool on)
{
    m_showFocus = on;
    update();
}
void GradientButton::setTextShadeType(TextShade t)
{
    m_shade = t;
    update();
}
void GradientButton::setJustification(Justification j)
{
    m_justification = j;
    update();
}

// The side of the square is the picture's height: a 64 x 16 strip is stored as its left 16 x 16
// pixels. A null pixmap removes the picture.
void GradientButton::setPicture(const QPixmap& picture)
{
    // A strip of several glyphs shows its first.
    m_picture = picture.isNull() ? QPixmap() : picture.copy(0, 0, picture.height(), picture.height());
    update();
}

void GradientButton::exchangeColors()
{
    // With swapping off the gradient stays as it is, and the frame and the caption shift alone
    // show the press.
    if (m_swapColors) std::swap(m_beginColor, m_endColor);
}

void GradientButton::press()
{
    if (m_pressed) return;
    m_pressed = true;
    exchangeColors();
    repaint();
}

void GradientButton::release()
{
    // Makes the call harmless on a button that is already up, as after a drag off the face or a
    // keyboard click.
    if (!m_pressed) return;
    exchangeColors();
    m_pressed = false;
    repaint();
}

void GradientButton::click()
{
    // Covers direct calls from code, which do not pass through Qt's own filtering of input to
    // disabled widgets.
    if (!isEnabled()) return;
    // Only a pressed button has its colours exchanged; a keyboard click finds them in place.
    release();
    QCoreApplication::processEvents();
    if (m_modalResult > 0) {
        // done() hides the dialog and sets its result; the visibility test keeps it from being
        // finished again once closed.
        if (auto* dialog = qobject_cast<QDialog*>(window()); dialog && dialog->isVisible()) dialog->done(m_modalResult);
    }
    Q_EMIT onClick();
}

void GradientButton::mousePressEvent(QMouseEvent* event)
{
    Q_EMIT onMouseDown(event->button(), event->position().toPoint());
    if (event->button() != Qt::LeftButton) return;
    m_leftDown = true;
    m_inside = true;
    m_clicked = false;
    // Taken before press(), whose immediate repaint then already includes the focus rectangle.
    setFocus(Qt::MouseFocusReason);
    press();
}

void GradientButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_leftDown) {
        // Cleared before click() runs, so moves handled during the click no longer count as
        // dragging.
        m_leftDown = false;
        // m_pressed follows the last move seen, while the position test uses the point of release
        // itself; both must agree.
        if (m_pressed && rect().contains(event->position().toPoint())) {
            m_clicked = true;
            click();
        }
    }
    // The click already put the button up; otherwise release it here.
    if (m_clicked) m_clicked = false;
    else release();
    Q_EMIT onMouseUp(event->button(), event->position().toPoint());
}

void GradientButton::mouseMoveEvent(QMouseEvent* event)
{
    // While the button is held the pointer is grabbed, so entry and exit show up as moves.
    if (!m_leftDown) return;
    const bool inside = rect().contains(event->position().toPoint());
    if (inside == m_inside) return;
    // Remembered for the next move. Dragging back in presses the button again, so a release there
    // still clicks.
    m_inside = inside;
    if (inside) {
        press();
        Q_EMIT onMouseEnter();
    } else {
        release();
        Q_EMIT onMouseLeave();
    }
}

void GradientButton::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    Q_EMIT onMouseEnter();
}

void GradientButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    Q_EMIT onMouseLeave();
}

void GradientButton::keyPressEvent(QKeyEvent* event)
{
    // Covers the main Enter key and the one on the keypad. Space is not handled and goes to the
    // base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void GradientButton::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void GradientButton::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void GradientButton::changeEvent(QEvent* event)
{
    // The enabled state selects the text colour and the font sets the caption's measurements, so
    // either change makes the face stale.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) update();
    QWidget::changeEvent(event);
}

bool GradientButton::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut) {
        auto* se = static_cast<QShortcutEvent*>(event);
        // While disabled, the mnemonic falls through to the base class instead of clicking.
        if (se->shortcutId() == m_shortcutId && isEnabled()) {
            click();
            return true;
        }
    }
    return QWidget::event(event);
}

void GradientButton::updateShortcut()
{
    if (m_shortcutId != 0) releaseShortcut(m_shortcutId);
    m_shortcutId = 0;
    // "&Print" gives Alt+P on Windows and Linux; a caption with no single mark gives an empty
    // sequence and leaves the id at 0.
    const QKeySequence mnemonic = QKeySequence::mnemonic(m_caption);
    if (!mnemonic.isEmpty()) m_shortcutId = grabShortcut(mnemonic);
}

void GradientButton::paintFace(QPainter& p)
{
    const int w = width(), h = height();
    // Without this the painter would outline each ellipse and show rings in the gradient.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < kSteps; ++i) {
        p.setBrush(stepColor(m_beginColor, m_endColor, i));
        p.drawEllipse(ellipseRect(w, h, i));
    }
}

void GradientButton::paintFrame(QPainter& p)
{
    const QColor topLeft = m_pressed ? m_btnShadow : m_btnHilite;
    const QColor bottomRight = m_pressed ? m_btnHilite : m_btnShadow;
    const int w = width(), h = height();
    for (int k = 0; k < m_frameSize && 2 * k < qMin(w, h); ++k) {
        // Lines include both end points, hence w - 1 and h - 1. Each pass moves one pixel inwards.
        const int l = k, t = k, r = w - 1 - k, b = h - 1 - k;
        p.setPen(topLeft);
        p.drawLine(l, b, l, t);
        p.drawLine(l, t, r, t);
        p.setPen(bottomRight);
        p.drawLine(r, t, r, b);
        p.drawLine(r, b, l, b);
    }
}

void GradientButton::paintCaption(QPainter& p)
{
    // The pressed caption moves one pixel right and down, through x and textY.
    const int s = m_pressed ? 1 : 0;
    const int w = width(), h = height();
    const int picW = m_picture.isNull() ? 0 : m_picture.width();
    const QFontMetrics fm(font());
    const QString plain = stripAccelerator(m_caption);
    const int textW = fm.horizontalAdvance(plain);
    const int textH = fm.height();
    // The taller of text and picture sets the box that is centred; textY below then centres the
    // text within it.
    const int boxH = qMax(textH, m_picture.isNull() ? 0 : m_picture.height());
    const int y = (h - boxH) / 2;
    int x = 0;
    switch (m_justification) {
    // Leaves one picture width free before the picture, which is drawn at x - picW - 2. With a
    // 16-pixel picture and the button up, the text starts at 34 and the picture at 16.
    case Justification::Left: x = 2 * picW + 2 + s; break;
    case Justification::Center: x = (w - textW + picW) / 2 + s; break;
    case Justification::Right: x = w - textW - 2 + s; break;
    }

    p.setFont(font());
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine;
    const int textY = y + s + (boxH - textH) / 2;
    auto layer = [&](const QColor& c, int dx, int dy) {
        p.setPen(c);
        p.drawText(QRect(x + dx, textY + dy, textW + 4, textH), flags, m_caption);
    };
    if (m_shade == TextShade::Heavy) layer(m_txtShadow, -1, -1);
    layer(m_txtHilite, 1, 1);
    // Disabling changes just this top layer; the highlight beneath keeps its colour.
    layer(isEnabled() ? m_fontColor : m_disabledColor, 0, 0);

    if (!m_picture.isNull()) p.drawPixmap(x - picW - 2, (h - m_picture.height()) / 2, m_picture);
}

QImage GradientButton::renderFace()
{
    QImage face(qMax(1, width()), qMax(1, height()), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before anything is drawn.
    face.fill(Qt::white);
    QPainter p(&face);
    paintFace(p);
    paintFrame(p);
    paintCaption(p);
    if (hasFocus() && m_showFocus) {
        QStyleOptionFocusRect opt;
        opt.initFrom(this);
        opt.rect = rect().adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
    }
    return face;
}

void GradientButton::paintEvent(QPaintEvent*)
{
    // Composed off screen and copied in one step, so the face never flickers.
    const QImage face = renderFace();
    // Opened after the face is complete, so the widget receives one finished image.
    QPainter p(this);
    p.drawImage(0, 0, face);
}

} // namespace quillon
