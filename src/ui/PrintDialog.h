#pragma once
// PrintDialog: the print and PDF dialog. The user loads a filing, picks the case type, the
// output, the copies or the PDF protection, and asks for the media label, the delivery form or
// both. The work itself is PrintJob's; this window holds the controls, the printer
// dialog and the preview.
#include "platform/Seams.h"
#include "reports/PrintJob.h"

#include <QDialog>
#include <QPrinter>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QButtonGroup;
class QGroupBox;

namespace quillon {

class FilingModule;
class GradientButton;

// One radio group of the dialog: a framed caption with its items, first item index 0.
class RadioGroup {
public:
    RadioGroup(QWidget* parent, const QString& name, const QString& caption, const QStringList& items,
                int itemIndex);
    QGroupBox* box = nullptr;
    QButtonGroup* buttons = nullptr;
    int itemIndex() const;
    void setItemIndex(int index);
    QStringList items() const;
};

class PrintDialog : public QDialog, private ReportOutput {
    Q_OBJECT
public:
    // `seams` and `data` outlive the dialog; `data` null means the program's default module.
    explicit PrintDialog(const Seams& seams, FilingModule* data = nullptr, QWidget* parent = nullptr);
    ~PrintDialog() override;

    PrintJob& job() { return *m_job; }

    RadioGroup rgCaseType;
    RadioGroup rgPrnType;
    RadioGroup rgPrnPage;
    RadioGroup rgPdfPassWd;
    GradientButton* OpenFileBtn = nullptr;
    GradientButton* btn8 = nullptr;
    GradientButton* btn9 = nullptr;
    GradientButton* AllPrintBtn = nullptr;
    GradientButton* CloseBtn = nullptr;

    // The printer the printer dialog chose (PrintDialog1).
    QPrinter& printer() { return m_printer; }
    // Replaces the printer dialog, the preview window and the print-out (tests).
    std::function<bool(QPrinter&)> runPrintDialog;
    std::function<void(const ReportPageStore&, const QString&)> runPreview;

    void formShow();
    void openFileBtnClick();
    void printLabel();
    void printDeliveryForm();
    void printAll();
    void rgPrnTypeClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool choosePrinter() override;
    void preview(const ReportPageStore& pages, const QString& title) override;
    void print(const ReportPageStore& pages, int copies, const QString& title) override;
    void syncOptions();
    void syncButtons();

    Seams m_seams;
    std::unique_ptr<PrintJob> m_job;
    QPrinter m_printer;
};

} // namespace quillon
