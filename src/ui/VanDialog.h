#pragma once
// VanDialog: asks for the company's tax registration number (VAN), the password of a
// sealed filing file.
#include "crypto/SealedFiling.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

namespace quillon {

class MessageBoxes;
class GradientButton;

class VanDialog : public QDialog {
    Q_OBJECT
public:
    // `boxes` shows the refusal of a short number; it outlives the dialog.
    explicit VanDialog(MessageBoxes& boxes, QWidget* parent = nullptr);

    // The accepted number; empty after a cancel.
    const QString& vanNo() const { return m_vanNo; }

    QLabel* prompt() const { return m_prompt; }
    QLineEdit* vanEdit() const { return m_vanEdit; }
    GradientButton* okButton() const { return m_okButton; }
    GradientButton* cancelButton() const { return m_cancelButton; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_prompt = nullptr;
    QLineEdit* m_vanEdit = nullptr;
    GradientButton* m_okButton = nullptr;
    GradientButton* m_cancelButton = nullptr;

    void acceptVan();
    void cancelEntry();

    MessageBoxes& m_boxes;
    QString m_vanNo;
};

} // namespace quillon
