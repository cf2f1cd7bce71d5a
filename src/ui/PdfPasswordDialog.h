#pragma once
// PdfPasswordDialog: asks for the password of a protected PDF, typed twice.
#include <QDialog>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace quillon {

class MessageBoxes;
class GradientButton;

class PdfPasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit PdfPasswordDialog(MessageBoxes& boxes, QWidget* parent = nullptr);

    static constexpr int kMaxLength = 10;
    static constexpr int kMinLength = 8;

    // The confirmed password; empty unless 確定 accepted it.
    const QString& password() const { return m_password; }

    QLabel* heading() const { return m_heading; }
    QLineEdit* passwordEdit() const { return m_passwordEdit; }
    QLineEdit* confirmationEdit() const { return m_confirmationEdit; }
    QToolButton* revealPasswordButton() const { return m_revealPasswordButton; }
    QToolButton* revealConfirmationButton() const { return m_revealConfirmationButton; }
    QLabel* hint() const { return m_hint; }
    GradientButton* okButton() const { return m_okButton; }
    GradientButton* cancelButton() const { return m_cancelButton; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_heading = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QLineEdit* m_confirmationEdit = nullptr;
    QToolButton* m_revealPasswordButton = nullptr;
    QToolButton* m_revealConfirmationButton = nullptr;
    QLabel* m_hint = nullptr;
    GradientButton* m_okButton = nullptr;
    GradientButton* m_cancelButton = nullptr;

    void acceptPassword();
    QToolButton* revealButton(QLineEdit* edit);

    MessageBoxes& m_boxes;
    QString m_password;
};

// Creates the dialog, shows it modally and frees it: the confirmed password, or nothing when
// the user cancelled.
std::optional<QString> askPdfPassword(MessageBoxes& boxes, QWidget* parent);

// Letters and digits (ASCII) only.
bool isPasswordCharacter(QChar c);

} // namespace quillon
