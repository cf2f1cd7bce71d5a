#include "ui/VanDialog.h"

#include "platform/Seams.h"
#include "ui/DialogParts.h"
#include "ui/InputRules.h"
#include "ui/UiFonts.h"

#include <QLabel>
#include <QLineEdit>

namespace quillon {

bool isVanCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return u > 0x20 && u < 0x7F; // ASCII letters, digits and punctuation
}

VanDialog::VanDialog(MessageBoxes& boxes, QWidget* parent) : QDialog(parent), m_boxes(boxes)
{
    setWindowTitle(QStringLiteral("請輸入稅籍編號"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(268, 111);

    Label1 = new QLabel(QStringLiteral("請輸入本營利事業單位之稅籍編號："), this);
    Label1->setGeometry(12, 8, 250, 22);

    Van = new QLineEdit(this);
    Van->setObjectName(QStringLiteral("Van"));
    Van->setGeometry(12, 34, 244, 26);
    confineEdit(*Van, kVanLength, &isVanCharacter);

    const QFont buttonFont = uiFont(kKaiFont, 16, true);
    btnLogin = makeGradBtn(this, QStringLiteral("確定"), "btnLogin", buttonFont, QRect(40, 72, 85, 28));
    btnCancel = makeGradBtn(this, QStringLiteral("取消"), "btnCancel", buttonFont, QRect(143, 72, 85, 28));

    connect(btnLogin, &GradientButton::onClick, this, &VanDialog::btnLoginClick);
    connect(btnCancel, &GradientButton::onClick, this, &VanDialog::btnCancelClick);
    // Enter in the edit is the OK button.
    connect(Van, &QLineEdit::returnPressed, this, &VanDialog::btnLoginClick);
}

void VanDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Van->clear();
    Van->setFocus(Qt::OtherFocusReason);
}

void VanDialog::btnLoginClick()
{
    if (Van->text().size() < kVanLength) {
        m_boxes.showError(QStringLiteral("請輸入正確之稅籍編號!"));
        return;
    }
    m_vanNo = Van->text();
    accept();
}

void VanDialog::btnCancelClick()
{
    m_vanNo.clear();
    reject();
}

} // namespace quillon
