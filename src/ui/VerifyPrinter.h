#pragma once
// TVerifyPrinter: the print and PDF dialog. The user loads a filing, picks the case type, the
// output, the copies or the PDF protection, and asks for the media label, the delivery form or
// both. The work itself is TVerifyPrintJob's; this window holds the controls, the printer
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

class TdmAllPages;
class TGradBtn;

// One radio group of the dialog: a framed caption with its items, first item index 0.
class TRadioGroup {
public:
    TRadioGroup(QWidget* parent, const QString& name, const QString& caption, const QStringList& items,
                int itemIndex);
    QGroupBox* box = nullptr;
    QButtonGroup* buttons = nullptr;
    int ItemIndex() const;
    void SetItemIndex(int index);
    QStringList Items() const;
};

class TVerifyPrinter : public QDialog, private ReportOutput {
    Q_OBJECT
public:
    // `seams` and `data` outlive the dialog; `data` null means the program's default module.
    explicit TVerifyPrinter(const Seams& seams, TdmAllPages* data = nullptr, QWidget* parent = nullptr);
    ~TVerifyPrinter() override;

    TVerifyPrintJob& Job() { return *m_job; }

    TRadioGroup rgCaseType;
    TRadioGroup rgPrnType;
    TRadioGroup rgPrnPage;
    TRadioGroup rgPdfPassWd;
    TGradBtn* OpenFileBtn = nullptr;
    TGradBtn* btn8 = nullptr;
    TGradBtn* btn9 = nullptr;
    TGradBtn* AllPrintBtn = nullptr;
    TGradBtn* CloseBtn = nullptr;

    // The printer the printer dialog chose (PrintDialog1).
    QPrinter& Printer() { return m_printer; }
    // Replaces the printer dialog, the preview window and the print-out (tests).
    std::function<bool(QPrinter&)> runPrintDialog;
    std::function<void(const ReportPageStore&, const QString&)> runPreview;

    void FormShow();
    void OpenFileBtnClick();
    void btn8Click();
    void btn9Click();
    void AllPrintBtnClick();
    void rgPrnTypeClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool ChoosePrinter() override;
    void Preview(const ReportPageStore& pages, const QString& title) override;
    void Print(const ReportPageStore& pages, int copies, const QString& title) override;
    void SyncOptions();
    void SyncButtons();

    Seams m_seams;
    std::unique_ptr<TVerifyPrintJob> m_job;
    QPrinter m_printer;
};

} // namespace quillon
