/*
 * Builds a fixed-size modal dialog that takes a PDF password twice and hands it over once both
 * entries agree. Both edits are masked and confined by isPasswordCharacter, and a button beside
 * each shows its text while held down. Showing the dialog empties the edits; the OK button and
 * Enter both run acceptPassword, which stores the password and then closes. askPdfPassword wraps
 * one such round and turns a cancelled dialog into an empty optional.
 */
#include "ui/PdfPasswordDialog.h"

#include "platform/Seams.h"
#include "ui/DialogParts.h"
#include "ui/InputRules.h"
#include "ui/UiFonts.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace quillon {

namespace {

// The picture of the reveal buttons: an eye.
QIcon eyeIcon()
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath lid;
    // Two quadratic curves join the corners (1, 10) and (19, 10). A curve goes halfway towards its
    // control point, so the lids reach y 5.5 and 14.5, not 1 and 19.
    lid.moveTo(1, 10);
    lid.quadTo(10, 1, 19, 10);
    lid.quadTo(10, 19, 1, 10);
    p.setPen(QPen(QColor(0, 0, 128), 1.5));
    p.setBrush(Qt::white);
    p.drawPath(lid);
    p.setBrush(QColor(0, 0, 128));
    p.drawEllipse(QPointF(10, 10), 3.5, 3.5);
    return QIcon(pm);
}

} // namespace

bool isPasswordCharacter(QChar c)
{
    const char16_t u = c.unicode();
    // Compares code ranges because QChar's own letter and digit tests also accept full-width forms
    // and Chinese characters.
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

PdfPasswordDialog::PdfPasswordDialog(MessageBoxes& boxes, QWidget* parent) : QDialog(parent), m_boxes(boxes)
{
    setWindowTitle(QStringLiteral("密碼設定"));
    // A title bar without buttons. X window managers give a dialog their buttons whatever
    // it asks for, but no minimise or maximise to a utility window.
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    setWindowFlags((x11 ? Qt::Tool : Qt::Dialog) | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The children sit at absolute coordinates without a layout, so the size must not change.
    setFixedSize(582, 285);
    setFont(QFont(QStringLiteral("Tahoma")));

    m_heading = new QLabel(QStringLiteral("PDF 檔案加密"), this);
    m_heading->setFont(uiFont(kMingFont, 19, true));
    m_heading->setAlignment(Qt::AlignCenter);
    m_heading->setGeometry(0, 20, 582, 30);

    const QFont rowFont = uiFont(kMingFont, 16);
    // Makes one caption and its edit at the given height; both rows share the same columns, mask
    // and input rule.
    auto row = [&](const QString& caption, int top) {
        auto* label = new QLabel(caption, this);
        label->setFont(rowFont);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(40, top, 190, 28);
        auto* edit = new QLineEdit(this);
        edit->setGeometry(240, top, 220, 28);
        edit->setEchoMode(QLineEdit::Password);
        // The style sheet takes the mask character as a Unicode number; 42 is an asterisk.
        edit->setStyleSheet(QStringLiteral("QLineEdit { color: red; lineedit-password-character: 42; }"));
        confineEdit(*edit, kMaxLength, &isPasswordCharacter);
        return edit;
    };
    m_passwordEdit = row(QStringLiteral("設定密碼："), 75);
    m_passwordEdit->setObjectName(QStringLiteral("cedtPasswd"));
    m_confirmationEdit = row(QStringLiteral("請再次輸入密碼："), 120);
    m_confirmationEdit->setObjectName(QStringLiteral("cedtConfPasswd"));
    // revealButton places itself by the edit's geometry, so the rows have to exist first.
    m_revealPasswordButton = revealButton(m_passwordEdit);
    m_revealPasswordButton->setObjectName(QStringLiteral("BitBtn1"));
    m_revealConfirmationButton = revealButton(m_confirmationEdit);
    m_revealConfirmationButton->setObjectName(QStringLiteral("BitBtn2"));

    m_hint = new QLabel(QStringLiteral("請輸入8位以上英文數字"), this);
    m_hint->setFont(uiFont(kMingFont, 16));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setGeometry(0, 165, 582, 26);

    const QFont buttonFont = uiFont(kKaiFont, 19, true);
    m_okButton = makeGradientButton(this, QStringLiteral("確定"), "btnLogin", buttonFont, QRect(150, 215, 120, 36));
    m_cancelButton = makeGradientButton(this, QStringLiteral("取消"), "btnCancel", buttonFont, QRect(312, 215, 120, 36));

    connect(m_okButton, &GradientButton::onClick, this, &PdfPasswordDialog::acceptPassword);
    connect(m_cancelButton, &GradientButton::onClick, this, [this] {
        // Drops a password left from an earlier accepted showing.
        m_password.clear();
        reject();
    });
}

QToolButton* PdfPasswordDialog::revealButton(QLineEdit* edit)
{
    auto* button = new QToolButton(this);
    button->setIcon(eyeIcon());
    // Without focus of its own, the button leaves the cursor in the edit while it is pressed.
    button->setFocusPolicy(Qt::NoFocus);
    const QRect g = edit->geometry();
    // A square as high as the edit. For an edit from x 240 with width 220, right() is 459, so the
    // button starts at 465.
    button->setGeometry(g.right() + 6, g.top(), g.height(), g.height());
    // Clear text only while the button is held down.
    connect(button, &QToolButton::pressed, edit, [edit] { edit->setEchoMode(QLineEdit::Normal); });
    connect(button, &QToolButton::released, edit, [edit] { edit->setEchoMode(QLineEdit::Password); });
    return button;
}

void PdfPasswordDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog shown again must not keep the earlier entries or stay in clear text.
    for (QLineEdit* edit : {m_passwordEdit, m_confirmationEdit}) {
        edit->clear();
        edit->setReadOnly(false);
        edit->setEchoMode(QLineEdit::Password);
    }
    m_passwordEdit->setFocus(Qt::OtherFocusReason);
}

void PdfPasswordDialog::keyPressEvent(QKeyEvent* event)
{
    // 確定 is the default button: Enter in either edit submits.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return acceptPassword();
    // Other keys keep their usual effect, such as Escape, which rejects the dialog.
    QDialog::keyPressEvent(event);
}

void PdfPasswordDialog::acceptPassword()
{
    // Length is tested before equality, so two matching entries of seven characters get the length
    // message. After either message the dialog stays open with both entries intact and the focus
    // in the first edit.
    if (m_passwordEdit->text().size() < kMinLength) {
        m_boxes.showInfo(QStringLiteral("密碼需為8位以上英文數字！"));
        m_passwordEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (m_passwordEdit->text() != m_confirmationEdit->text()) {
        m_boxes.showInfo(QStringLiteral("兩次輸入的密碼不同，請再次確認！"));
        m_passwordEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Stored before accept(), because that ends exec() and the caller then reads the password.
    m_password = m_passwordEdit->text();
    accept();
}

std::optional<QString> askPdfPassword(MessageBoxes& boxes, QWidget* parent)
{
    PdfPasswordDialog dialog(boxes, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // password() returns a reference into the local dialog; building the optional copies the
    // string before the dialog is destroyed.
    return dialog.password();
}

} // namespace quillon
