/*
 * Shows a long text in a fixed-size modal dialog: a read-only text view above a full-width close
 * button. showMessageBoard() fills the view through setMessage() and then blocks in exec() until
 * the dialog is closed.
 */
#include "ui/MessageBoard.h"

#include "ui/DialogParts.h"

#include <QPushButton>
#include <QTextEdit>

namespace quillon {

namespace {
constexpr int kWidth = 497, kHeight = 471, kButtonHeight = 33;
}

MessageBoard::MessageBoard(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Message Board 《 訊   息   清   單 》"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(kWidth, kHeight);

    m_messageView = makeReadOnlyMemo(this, QTextEdit::WidgetWidth);
    m_messageView->setGeometry(0, 0, kWidth, kHeight - kButtonHeight);

    m_closeButton = new QPushButton(QStringLiteral("結            束  &Close"), this);
    m_closeButton->setObjectName(QStringLiteral("bbnClose"));
    m_closeButton->setFont(uiFont(QString(), 16, true));
    m_closeButton->setGeometry(0, kHeight - kButtonHeight, kWidth, kButtonHeight);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

void MessageBoard::setMessage(const QString& text)
{
    m_messageView->clear();
    // The replacement runs on a copy, as the caller's text is const. "a\r\nb" becomes "a\nb", and
    // single line feeds stay as they are.
    m_messageView->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void MessageBoard::showMessageBoard(const QString& text)
{
    setMessage(text);
    exec();
}

} // namespace quillon
