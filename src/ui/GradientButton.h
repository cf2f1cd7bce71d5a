#pragma once
// GradientButton: the push button of the system's dialogs. Its face is a gradient of 41
// concentric ellipses, with a 3-D frame, an optional square picture and an inset caption.
// Pressing swaps the two gradient colours; entry and exit are reported so that forms can
// change the colours on hover.
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

namespace quillon {

enum class Justification { Left, Center, Right };
enum class TextShade { Light, Heavy };

class GradientButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(QColor BeginColor READ beginColor WRITE setBeginColor)
    Q_PROPERTY(QColor EndColor READ endColor WRITE setEndColor)
    Q_PROPERTY(QColor BtnHiliteClr READ btnHiliteClr WRITE setBtnHiliteClr)
    Q_PROPERTY(QColor BtnShadowClr READ btnShadowClr WRITE setBtnShadowClr)
    Q_PROPERTY(int BtnFrameSize READ btnFrameSize WRITE setBtnFrameSize)
    Q_PROPERTY(int ModalResult READ modalResult WRITE setModalResult)

public:
    explicit GradientButton(QWidget* parent = nullptr);
    GradientButton(const QString& caption, QWidget* parent);

    // Number of ellipses of the elliptic fill.
    static constexpr int kSteps = 41;
    // Bounding box of ellipse i (0..40) on a w x h face; right and bottom are exclusive.
    static QRect ellipseRect(int w, int h, int i);
    // Colour of ellipse i: integer steps per channel from `begin` to `end`.
    static QColor stepColor(const QColor& begin, const QColor& end, int i);
    // The caption without its accelerator marks ("&Print" -> "Print", "&&" -> "&").
    static QString stripAccelerator(const QString& caption);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    QColor beginColor() const { return m_beginColor; }
    void setBeginColor(const QColor& c);
    QColor endColor() const { return m_endColor; }
    void setEndColor(const QColor& c);
    QColor btnHiliteClr() const { return m_btnHilite; }
    void setBtnHiliteClr(const QColor& c);
    QColor btnShadowClr() const { return m_btnShadow; }
    void setBtnShadowClr(const QColor& c);
    int btnFrameSize() const { return m_frameSize; }
    void setBtnFrameSize(int size);
    QColor txtHiliteClr() const { return m_txtHilite; }
    void setTxtHiliteClr(const QColor& c);
    QColor txtShadowClr() const { return m_txtShadow; }
    void setTxtShadowClr(const QColor& c);
    QColor disabledColor() const { return m_disabledColor; }
    void setDisabledColor(const QColor& c);
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor& c);
    bool swapColors() const { return m_swapColors; }
    void setSwapColors(bool on);
    bool showFocus() const { return m_showFocus; }
    void setShowFocus(bool on);
    TextShade textShadeType() const { return m_shade; }
    void setTextShadeType(TextShade t);
    Justification justification() const { return m_justification; }
    void setJustification(Justification j);
    // Cut to a square (width := height) on assignment.
    const QPixmap& picture() const { return m_picture; }
    void setPicture(const QPixmap& picture);
    int modalResult() const { return m_modalResult; }
    void setModalResult(int result) { m_modalResult = result; }

    bool isPressed() const { return m_pressed; }

    // The click of the mouse or the keyboard: colours back, up, repaint, modal result to
    // the parent dialog, then onClick.
    void click();

    // The face as it is painted now (for tests and screenshots).
    QImage renderFace();

    QSize sizeHint() const override { return {75, 25}; }

Q_SIGNALS:
    void onClick();
    void onMouseEnter();
    void onMouseLeave();
    void onMouseDown(Qt::MouseButton button, const QPoint& pos);
    void onMouseUp(Qt::MouseButton button, const QPoint& pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void paintFace(QPainter& p);
    void paintFrame(QPainter& p);
    void paintCaption(QPainter& p);
    void press();
    void release();
    void exchangeColors();
    void updateShortcut();

    QString m_caption;
    QColor m_beginColor{255, 128, 64};
    QColor m_endColor{255, 255, 128};
    QColor m_btnHilite{255, 255, 128};
    QColor m_btnShadow{255, 0, 0};
    int m_frameSize = 1;
    QColor m_txtHilite;
    QColor m_txtShadow;
    QColor m_disabledColor;
    QColor m_fontColor{Qt::black};
    bool m_swapColors = true;
    bool m_showFocus = true;
    TextShade m_shade = TextShade::Light;
    Justification m_justification = Justification::Center;
    QPixmap m_picture;
    int m_modalResult = 0;

    bool m_pressed = false;
    bool m_clicked = false;  // a click was handled by this button-up
    bool m_leftDown = false; // the left button went down on this control
    bool m_inside = false;   // the pointer is over the control while the button is held
    int m_shortcutId = 0;
};

} // namespace quillon
