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
    RadioGroup(QWidget* parent, const QString& name, const QString& caption, const QStringList& items, int itemIndex);
    QGroupBox* box() const { return m_box; }
    QButtonGroup* buttons() const { return m_buttons; }
    int itemIndex() const;
    void setItemIndex(int index);
    QStringList items() const;

private:
    QGroupBox* m_box = nullptr;
    QButtonGroup* m_buttons = nullptr;
};

class PrintDialog : public QDialog, private ReportOutput {
    Q_OBJECT
public:
    // `seams` and `data` outlive the dialog; `data` null means the program's default module.
    explicit PrintDialog(const Seams& seams, FilingModule* data = nullptr, QWidget* parent = nullptr);
    ~PrintDialog() override;

    PrintJob& job() { return *m_job; }

    RadioGroup& caseTypeGroup() { return m_caseTypeGroup; }
    RadioGroup& outputGroup() { return m_outputGroup; }
    RadioGroup& copiesGroup() { return m_copiesGroup; }
    RadioGroup& protectionGroup() { return m_protectionGroup; }
    GradientButton* openFileButton() const { return m_openFileButton; }
    GradientButton* printLabelButton() const { return m_printLabelButton; }
    GradientButton* printDeliveryFormButton() const { return m_printDeliveryFormButton; }
    GradientButton* printAllButton() const { return m_printAllButton; }
    GradientButton* closeButton() const { return m_closeButton; }

    // The printer the printer dialog chose.
    QPrinter& printer() { return m_printer; }
    // Replace the printer dialog and the preview window (tests).
    void setPrinterChooser(std::function<bool(QPrinter&)> choose) { m_choosePrinter = std::move(choose); }
    void setPreviewer(std::function<void(const ReportPageStore&, const QString&)> preview) { m_preview = std::move(preview); }

    void prepareForShow();
    void openFiling();
    void printLabel();
    void printDeliveryForm();
    void printAll();
    void showOutputOptions();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool choosePrinter() override;
    void preview(const ReportPageStore& pages, const QString& title) override;
    void print(const ReportPageStore& pages, int copies, const QString& title) override;
    void syncOptions();
    void syncButtons();

    RadioGroup m_caseTypeGroup;
    RadioGroup m_outputGroup;
    RadioGroup m_copiesGroup;
    RadioGroup m_protectionGroup;
    GradientButton* m_openFileButton = nullptr;
    GradientButton* m_printLabelButton = nullptr;
    GradientButton* m_printDeliveryFormButton = nullptr;
    GradientButton* m_printAllButton = nullptr;
    GradientButton* m_closeButton = nullptr;
    std::function<bool(QPrinter&)> m_choosePrinter;
    std::function<void(const ReportPageStore&, const QString&)> m_preview;

    Seams m_seams;
    std::unique_ptr<PrintJob> m_job;
    QPrinter m_printer;
};

} // namespace quillon
