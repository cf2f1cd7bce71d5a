#pragma once
// What the print dialog does, without its window: loading a filing for printing, the three
// report requests and their outputs (protected PDF, preview, printer). The dialog binds its
// option groups and buttons to this object; tests and the command-line tool drive it through
// the seams alone.
#include "platform/Seams.h"
#include "reports/DeliveryFormReport.h"
#include "reports/MediaLabelReport.h"
#include "reports/PdfExport.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillon {

class FilingModule;

// Output choices of the "列印方式" group.
enum class OutputKind { Pdf = 0, Preview = 1, Printer = 2 };

// What only a window system can do with a prepared report.
class ReportOutput {
public:
    virtual ~ReportOutput() = default;
    // The printer dialog; false when the user did not confirm.
    virtual bool choosePrinter() = 0;
    // The preview window, modal.
    virtual void preview(const ReportPageStore& pages, const QString& title) = 0;
    // Prints on the printer chosen in the printer dialog.
    virtual void print(const ReportPageStore& pages, int copies, const QString& title) = 0;
};

// The options of the dialog, as indexes of their groups' items.
struct PrintOptions {
    CaseKind caseType = CaseKind::FinalReturn; // rgCaseType: 0 結算案件, 1 決算案件
    OutputKind prnType = OutputKind::Pdf;      // rgPrnType: 0 另存PDF檔, 1 預覽列印, 2 直接列印
    int prnPage = 0;                           // rgPrnPage: 0 一式一份, 1 一式二份
    int pdfPassWd = 1;                         // rgPdfPassWd: 0 加密, 1 不加密
};

inline const QString kRptP03A4 = QStringLiteral("RptP03A4");
inline const QString kRptP04A4 = QStringLiteral("RptP04A4");
inline const QString kRptAll = QStringLiteral("All");
inline const QString kDeliveryFormTitle = QStringLiteral("符合規定以技術或享有所有權之智慧財產權作價入股選擇緩課申報明細表");
inline const QString kNoPrinterText = QStringLiteral("【您的電腦目前沒有任何印表機之作業環境，無法執行列印作業】");
inline const QString kOutputFolderError = QStringLiteral("無法產生申報成功報表檔案存放目錄:%1");

class PrintJob {
public:
    // `output` may be null when only PDF files are produced.
    PrintJob(const Seams& seams, FilingModule& data, ReportOutput* output = nullptr);
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    PrintOptions options;
    // The PDF export's surroundings; the boxes and shell default to the seams'.
    PdfExportEnvironment pdfEnvironment;
    // Looks up the receiving tax office for the delivery form (empty: the encrypted table
    // beside the program).
    std::function<QString(const QString& key, bool headerAtEnd)> taxOfficeLookup;
    // Told why one report produced nothing (a full disk, ...); the dialog goes on without a word.
    std::function<void(const QString& message)> onReportFailed;
    // Called whenever a report button is enabled or disabled.
    std::function<void()> onButtonsChanged;

    // State.
    QString ban;
    int caseCount = 0;
    QString reportFolder;
    bool btn8Enabled() const { return m_btn8; }
    bool btn9Enabled() const { return m_btn9; }
    bool allPrintBtnEnabled() const { return m_all; }
    // Visibility of the copies and encryption groups for the current output choice.
    bool copiesVisible() const { return options.prnType == OutputKind::Printer; }
    bool passwordVisible() const { return options.prnType == OutputKind::Pdf; }
    // The PDF files written since the job was created.
    const QStringList& writtenFiles() const { return m_written; }

    // FormShow: every report button disabled until a file is loaded.
    void formShow();

    // OpenFileBtnClick: asks for a file (or takes `chosen`) and loads it. True when loaded.
    // Failures reach the application's error display.
    bool openFileBtnClick(const QString& chosen = {});
    // The loading itself; throws what decryption and loading throw.
    bool loadFile(const QString& chosen = {});

    // Each checks the printer, then runs previewPrint.
    // Failures that reach this level go to the application's error display.
    void printLabel() { printCommand(kRptP03A4); }
    void printDeliveryForm() { printCommand(kRptP04A4); }
    void printAll() { printCommand(kRptAll); }
    void printCommand(const QString& isPage);

    // Prepares the output folder and carries out one request ("RptP03A4", "RptP04A4", "All").
    void previewPrint(const QString& isPage);
    // One report in the chosen output; `blnFlg` false adds it to the combined "All" PDF.
    void printRptP03A4(bool blnFlg, const QString& pdfPW);
    void printRptP04A4(bool blnFlg, const QString& pdfPW);

    // Counts the cases of the working copy `file` from the first line whose second "|" value
    // is `key` to the end, and cuts the copy after that line.
    static int countCases(const QString& file, const QString& key);

    // Output names in sRPTPath.
    QString labelFileName() const;
    QString deliveryFormFileName() const;
    QString allFileName() const;

    // The report objects while they live (created when first needed, freed after a preview
    // or a print-out).
    MediaLabelReport* labelReport() const { return m_rptP03A4.get(); }
    DeliveryFormReport* deliveryReport() const { return m_rptP04A4.get(); }

private:
    enum class Which { Label, Delivery };
    void printReport(Which which, bool blnFlg, const QString& pdfPW);
    void loadWithoutVerifying(const QString& working);
    void fillReport(Which which);
    void produce(Report& report, Which which, bool blnFlg, const QString& pdfPW, int copies);
    void setButtons(bool btn8, bool btn9, bool all);
    void setButton(Which which, bool enabled);
    // The locked-file loop: true once `file` is gone.
    bool removeOldFile(const QString& file);
    PdfExportEnvironment exportEnvironment() const;

    Seams m_seams;
    FilingModule& m_data;
    ReportOutput* m_output;
    std::unique_ptr<MediaLabelReport> m_rptP03A4;
    std::unique_ptr<DeliveryFormReport> m_rptP04A4;
    std::optional<QList<ReportPageStore>> m_slQReport; // only during an "All" PDF request
    bool m_btn8 = false, m_btn9 = false, m_all = false;
    QStringList m_written;
};

} // namespace quillon
