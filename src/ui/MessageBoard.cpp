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

    Memo1 = makeReadOnlyMemo(this, QTextEdit::WidgetWidth);
    Memo1->setGeometry(0, 0, kWidth, kHeight - kButtonHeight);

    bbnClose = new QPushButton(QStringLiteral("結            束  &Close"), this);
    bbnClose->setObjectName(QStringLiteral("bbnClose"));
    bbnClose->setFont(uiFont(QString(), 16, true));
    bbnClose->setGeometry(0, kHeight - kButtonHeight, kWidth, kButtonHeight);
    connect(bbnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void MessageBoard::setMessage(const QString& text)
{
    Memo1->clear();
    Memo1->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void MessageBoard::showMessageBoard(const QString& text)
{
    setMessage(text);
    exec();
}

} // namespace quillon
