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

    QLabel* lblHeading = nullptr;
    QLineEdit* cedtPasswd = nullptr;
    QLineEdit* cedtConfPasswd = nullptr;
    QToolButton* BitBtn1 = nullptr;
    QToolButton* BitBtn2 = nullptr;
    QLabel* lblHint = nullptr;
    GradientButton* btnLogin = nullptr;
    GradientButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void btnLoginClick();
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
