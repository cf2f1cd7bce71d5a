#pragma once
// TfrmMsgDialog: the message board, where the format check's long message lists go.
#include <QDialog>

class QPushButton;
class QTextEdit;

namespace quillon {

class TfrmMsgDialog : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMsgDialog(QWidget* parent = nullptr);

    // Clears the board, sets its text and shows it modally.
    void ShowMessageBoard(const QString& text);
    // The same without waiting (screenshots, tests).
    void SetMessage(const QString& text);

    QTextEdit* Memo1 = nullptr;
    QPushButton* bbnClose = nullptr;
};

} // namespace quillon
