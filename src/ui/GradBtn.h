#pragma once
// TGradBtn: the push button of the system's dialogs. Its face is a gradient of 41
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

enum class TJustification { jLeft, jCenter, jRight };
enum class TTextShadeType { Light, Heavy };

class TGradBtn : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QColor BeginColor READ BeginColor WRITE SetBeginColor)
    Q_PROPERTY(QColor EndColor READ EndColor WRITE SetEndColor)
    Q_PROPERTY(QColor BtnHiliteClr READ BtnHiliteClr WRITE SetBtnHiliteClr)
    Q_PROPERTY(QColor BtnShadowClr READ BtnShadowClr WRITE SetBtnShadowClr)
    Q_PROPERTY(int BtnFrameSize READ BtnFrameSize WRITE SetBtnFrameSize)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)

public:
    explicit TGradBtn(QWidget* parent = nullptr);
    TGradBtn(const QString& caption, QWidget* parent);

    // Number of ellipses of the elliptic fill.
    static constexpr int kSteps = 41;
    // Bounding box of ellipse i (0..40) on a w x h face; right and bottom are exclusive.
    static QRect EllipseRect(int w, int h, int i);
    // Colour of ellipse i: integer steps per channel from `begin` to `end`.
    static QColor StepColor(const QColor& begin, const QColor& end, int i);
    // The caption without its accelerator marks ("&Print" -> "Print", "&&" -> "&").
    static QString StripAccelerator(const QString& caption);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    QColor BeginColor() const { return m_beginColor; }
    void SetBeginColor(const QColor& c);
    QColor EndColor() const { return m_endColor; }
    void SetEndColor(const QColor& c);
    QColor BtnHiliteClr() const { return m_btnHilite; }
    void SetBtnHiliteClr(const QColor& c);
    QColor BtnShadowClr() const { return m_btnShadow; }
    void SetBtnShadowClr(const QColor& c);
    int BtnFrameSize() const { return m_frameSize; }
    void SetBtnFrameSize(int size);
    QColor TxtHiliteClr() const { return m_txtHilite; }
    void SetTxtHiliteClr(const QColor& c);
    QColor TxtShadowClr() const { return m_txtShadow; }
    void SetTxtShadowClr(const QColor& c);
    QColor DisabledColor() const { return m_disabledColor; }
    void SetDisabledColor(const QColor& c);
    QColor FontColor() const { return m_fontColor; }
    void SetFontColor(const QColor& c);
    bool SwapColors() const { return m_swapColors; }
    void SetSwapColors(bool on);
    bool ShowFocus() const { return m_showFocus; }
    void SetShowFocus(bool on);
    TTextShadeType TextShadeType() const { return m_shade; }
    void SetTextShadeType(TTextShadeType t);
    TJustification Justification() const { return m_justification; }
    void SetJustification(TJustification j);
    // Cut to a square (width := height) on assignment.
    const QPixmap& Picture() const { return m_picture; }
    void SetPicture(const QPixmap& picture);
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int result) { m_modalResult = result; }

    bool IsPressed() const { return m_pressed; }

    // The click of the mouse or the keyboard: colours back, up, repaint, modal result to
    // the parent dialog, then OnClick.
    void Click();

    // The face as it is painted now (for tests and screenshots).
    QImage RenderFace();

    QSize sizeHint() const override { return {75, 25}; }

Q_SIGNALS:
    void OnClick();
    void OnMouseEnter();
    void OnMouseLeave();
    void OnMouseDown(Qt::MouseButton button, const QPoint& pos);
    void OnMouseUp(Qt::MouseButton button, const QPoint& pos);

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
    TTextShadeType m_shade = TTextShadeType::Light;
    TJustification m_justification = TJustification::jCenter;
    QPixmap m_picture;
    int m_modalResult = 0;

    bool m_pressed = false;
    bool m_clicked = false;   // a click was handled by this button-up
    bool m_leftDown = false;  // the left button went down on this control
    bool m_inside = false;    // the pointer is over the control while the button is held
    int m_shortcutId = 0;
};

} // namespace quillon
