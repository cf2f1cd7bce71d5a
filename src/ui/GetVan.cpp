/*
 * Modal prompt that collects one tax registration number. The constructor wires OK, Cancel and
 * Enter to two slots; the entry is stored in m_vanNo just before the dialog closes with accept().
 */
#include "ui/GetVan.h"

#include "platform/Seams.h"
#include "ui/DialogParts.h"
#include "ui/InputRules.h"
#include "ui/UiFonts.h"

#include <QLabel>
#include <QLineEdit>

namespace quillon {

// The accepted range is 0x21 to 0x7E, so space, control characters and full-width digits such as
// U+FF11 fail.
bool IsVanCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return u > 0x20 && u < 0x7F; // ASCII letters, digits and punctuation
}

TfrmGetVan::TfrmGetVan(MessageBoxes& boxes, QWidget* parent) : QDialog(parent), m_boxes(boxes)
{
    setWindowTitle(QStringLiteral("請輸入稅籍編號"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The children sit at absolute coordinates, so the size is fixed to match them.
    setFixedSize(268, 111);

    Label1 = new QLabel(QStringLiteral("請輸入本營利事業單位之稅籍編號："), this);
    Label1->setGeometry(12, 8, 250, 22);

    Van = new QLineEdit(this);
    Van->setObjectName(QStringLiteral("Van"));
    Van->setGeometry(12, 34, 244, 26);
    ConfineEdit(*Van, kVanLength, &IsVanCharacter);

    const QFont buttonFont = UiFont(kKaiFont, 16, true);
    btnLogin = MakeGradBtn(this, QStringLiteral("確定"), "btnLogin", buttonFont, QRect(40, 72, 85, 28));
    btnCancel = MakeGradBtn(this, QStringLiteral("取消"), "btnCancel", buttonFont, QRect(143, 72, 85, 28));

    connect(btnLogin, &TGradBtn::OnClick, this, &TfrmGetVan::btnLoginClick);
    connect(btnCancel, &TGradBtn::OnClick, this, &TfrmGetVan::btnCancelClick);
    // Enter in the edit is the OK button.
    connect(Van, &QLineEdit::returnPressed, this, &TfrmGetVan::btnLoginClick);
}

void TfrmGetVan::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A reused dialog starts each showing with an empty edit.
    Van->clear();
    Van->setFocus(Qt::OtherFocusReason);
}

void TfrmGetVan::btnLoginClick()
{
    // Too short an entry keeps the dialog open; only the length is tested here.
    if (Van->text().size() < kVanLength) {
        m_boxes.ShowError(QStringLiteral("請輸入正確之稅籍編號!"));
        return;
    }
    // Stored before accept(), which ends the dialog's event loop and hands control back to the
    // caller.
    m_vanNo = Van->text();
    accept();
}

void TfrmGetVan::btnCancelClick()
{
    m_vanNo.clear();
    reject();
}

} // namespace quillon
