/*
 * Shows a message list in a fixed-size modal dialog, a read-only text view over a close button.
 * ShowMessageBoard() replaces the text through SetMessage() and returns only when the dialog has
 * been closed.
 */
#include "ui/MsgDialog.h"

#include "ui/UiFonts.h"

#include <QPushButton>
#include <QTextEdit>

namespace quillon {

namespace {
constexpr int kWidth = 497, kHeight = 471, kButtonHeight = 33;
}

TfrmMsgDialog::TfrmMsgDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Message Board 《 訊   息   清   單 》"));
    // CustomizeWindowHint drops the default title bar buttons, so only those named here appear: a
    // title and a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(kWidth, kHeight);

    Memo1 = new QTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setAcceptRichText(false);
    Memo1->setFont(UiFont(kMingFont, 16));
    Memo1->setLineWrapMode(QTextEdit::WidgetWidth);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The view takes 471 - 33 = 438 pixels and the button the remaining 33, so a change of
    // kButtonHeight moves both.
    Memo1->setGeometry(0, 0, kWidth, kHeight - kButtonHeight);

    bbnClose = new QPushButton(QStringLiteral("結            束  &Close"), this);
    bbnClose->setObjectName(QStringLiteral("bbnClose"));
    bbnClose->setFont(UiFont(QString(), 16, true));
    bbnClose->setGeometry(0, kHeight - kButtonHeight, kWidth, kButtonHeight);
    connect(bbnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmMsgDialog::SetMessage(const QString& text)
{
    Memo1->clear();
    Memo1->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TfrmMsgDialog::ShowMessageBoard(const QString& text)
{
    SetMessage(text);
    exec();
}

} // namespace quillon
