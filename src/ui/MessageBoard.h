#pragma once
// MessageBoard: the message board, where the format check's long message lists go.
#include <QDialog>

class QPushButton;
class QTextEdit;

namespace quillon {

class MessageBoard : public QDialog {
    Q_OBJECT
public:
    explicit MessageBoard(QWidget* parent = nullptr);

    // Clears the board, sets its text and shows it modally.
    void showMessageBoard(const QString& text);
    // The same without waiting (screenshots, tests).
    void setMessage(const QString& text);

    QTextEdit* messageView() const { return m_messageView; }
    QPushButton* closeButton() const { return m_closeButton; }

private:
    QTextEdit* m_messageView = nullptr;
    QPushButton* m_closeButton = nullptr;
};

} // namespace quillon
