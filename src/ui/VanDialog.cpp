/*
 * Asks for the number in a small fixed window and keeps it for the caller to read once exec()
 * returns. Each showing empties the edit but leaves the stored number alone; that changes on
 * acceptance or through the cancel button.
 */
#include "ui/VanDialog.h"

#include "platform/Seams.h"
#include "ui/DialogParts.h"
#include "ui/InputRules.h"
#include "ui/UiFonts.h"

#include <QLabel>
#include <QLineEdit>

namespace quillon {

VanDialog::VanDialog(MessageBoxes& boxes, QWidget* parent) : QDialog(parent), m_boxes(boxes)
{
    setWindowTitle(QStringLiteral("請輸入稅籍編號"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(268, 111);

    m_prompt = new QLabel(QStringLiteral("請輸入本營利事業單位之稅籍編號："), this);
    m_prompt->setGeometry(12, 8, 250, 22);

    m_vanEdit = new QLineEdit(this);
    m_vanEdit->setObjectName(QStringLiteral("Van"));
    m_vanEdit->setGeometry(12, 34, 244, 26);
    // acceptVan tests for too few characters and nothing else; the upper limit and the permitted
    // characters rest on this call.
    confineEdit(*m_vanEdit, kVanLength, &isVanCharacter);

    const QFont buttonFont = uiFont(kKaiFont, 16, true);
    m_okButton = makeGradientButton(this, QStringLiteral("確定"), "btnLogin", buttonFont, QRect(40, 72, 85, 28));
    m_cancelButton = makeGradientButton(this, QStringLiteral("取消"), "btnCancel", buttonFont, QRect(143, 72, 85, 28));

    connect(m_okButton, &GradientButton::onClick, this, &VanDialog::acceptVan);
    connect(m_cancelButton, &GradientButton::onClick, this, &VanDialog::cancelEntry);
    // Enter in the edit is the OK button.
    connect(m_vanEdit, &QLineEdit::returnPressed, this, &VanDialog::acceptVan);
}

void VanDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The same dialog may be shown again, so the previous entry is removed here.
    m_vanEdit->clear();
    m_vanEdit->setFocus(Qt::OtherFocusReason);
}

void VanDialog::acceptVan()
{
    // A refusal leaves the window open with the text in place for correction.
    if (m_vanEdit->text().size() < kVanLength) {
        m_boxes.showError(QStringLiteral("請輸入正確之稅籍編號!"));
        return;
    }
    // Stored before accept(), which ends exec() and lets the caller read it.
    m_vanNo = m_vanEdit->text();
    accept();
}

void VanDialog::cancelEntry()
{
    m_vanNo.clear();
    reject();
}

} // namespace quillon
