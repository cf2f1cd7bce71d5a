#include "reports/PrintJob.h"

#include "crypto/FilingContainer.h"
#include "formatdef/IdHelpers.h"
#include "formatdef/TextHelpers.h"
#include "platform/Error.h"
#include "record/StructFile.h"
#include "record/StructRecord.h"
#include "reports/CsvNewParser.h"
#include "startup/FileHelpers.h"
#include "startup/Folders.h"
#include "startup/SharedSettings.h"
#include "verify/AllPages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace quillon {

namespace {

void LetMessagesRun()
{
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

QString LockedFileText(const QString& fileName)
{
    return QStringLiteral("無法存取以下這個檔案:\n") + fileName
           + QStringLiteral("\n提醒您！請先關閉前次開啟的PDF檔，關閉後再點選[確定]鍵，以利繼續作業。");
}

QStringList ReadUtf8Lines(const QString& path, bool& ok)
{
    QFile f(path);
    ok = f.open(QIODevice::ReadOnly);
    if (!ok) return {};
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString text = decoder.decode(f.readAll());
    QStringList lines;
    for (QStringView line : SplitTextLines(text)) lines.append(line.toString());
    return lines;
}

QString SecondField(const QString& line)
{
    const qsizetype first = line.indexOf(QLatin1Char('|'));
    if (first < 0) return {};
    const qsizetype second = line.indexOf(QLatin1Char('|'), first + 1);
    return second < 0 ? line.mid(first + 1) : line.mid(first + 1, second - first - 1);
}

// Only working copies are ever deleted on behalf of the filing component.
bool IsWorkingCopy(const QString& path)
{
    if (path.isEmpty()) return false;
    const QString folder = QFileInfo(Folders().RunTempFolder()).absoluteFilePath();
    return QFileInfo(path).absolutePath() == QDir(folder).absolutePath();
}

} // namespace

TVerifyPrintJob::TVerifyPrintJob(const Seams& seams, TdmAllPages& data, ReportOutput* output)
    : m_seams(seams), m_data(data), m_output(output)
{
}

TVerifyPrintJob::~TVerifyPrintJob() = default;

void TVerifyPrintJob::SetButtons(bool btn8, bool btn9, bool all)
{
    m_btn8 = btn8;
    m_btn9 = btn9;
    m_all = all;
    if (onButtonsChanged) onButtonsChanged();
}

void TVerifyPrintJob::SetButton(Which which, bool enabled)
{
    if (which == Which::Label)
        SetButtons(enabled, m_btn9, m_all);
    else
        SetButtons(m_btn8, enabled, m_all);
}

void TVerifyPrintJob::FormShow()
{
    SetButtons(false, false, false);
}

QString TVerifyPrintJob::LabelFileName() const
{
    return FilingYear() + QStringLiteral("-") + BAN + QStringLiteral("-C01-媒體外標籤") + QStringLiteral(".pdf");
}

QString TVerifyPrintJob::DeliveryFormFileName() const
{
    return FilingYear() + QStringLiteral("-") + BAN + QStringLiteral("-C01-媒體檔案遞送單") + QStringLiteral(".pdf");
}

QString TVerifyPrintJob::AllFileName() const
{
    return FilingYear() + QStringLiteral("-") + BAN + QStringLiteral("-C01-全部報表.pdf");
}

// ---------------------------------------------------------------------------------------
// Loading

int TVerifyPrintJob::CountCases(const QString& file, const QString& key)
{
    const QString copy = QFileInfo(file).path() + QLatin1Char('/') + QFileInfo(file).completeBaseName()
                         + QStringLiteral(".cpp");
    if (!CopyToPrivateFile(file, copy)) return 0;
    bool ok = false;
    const QStringList lines = ReadUtf8Lines(copy, ok);
    QStringList kept;
    int i = 0;
    for (int n = 0; n < lines.size(); ++n) {
        kept.append(lines[n]);
        if (SecondField(lines[n]) == key) {
            i = n;
            break;
        }
    }
    DeleteFileForce(file);
    // Created readable by the user alone: the copy holds the company's data in the clear.
    QFile out(file);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        for (const QString& line : kept) out.write(line.toUtf8() + "\r\n");
    out.close();
    DeleteFileForce(copy);
    return int(lines.size()) - i;
}

bool TVerifyPrintJob::LoadFile(const QString& chosenFile)
{
    TStructFile& sfC01 = m_data.sfC01();
    if (sfC01.Active()) sfC01.Close();
    SetButtons(false, false, false);

    const QString working = NewTempFileName(QStringLiteral("ORVC"));
    if (IsWorkingCopy(sfC01.DataFileName())) DeleteFileForce(sfC01.DataFileName());
    DeleteFileForce(working);

    // Whatever happens, the working copy does not outlive the load.
    struct CleanUp {
        TStructFile& file;
        QString path;
        ~CleanUp()
        {
            if (file.Active()) file.Close();
            DeleteFileForce(path);
        }
    } cleanUp{sfC01, working};

    QString chosen = chosenFile;
    if (chosen.isEmpty()) {
        FileDialogRequest request;
        request.filter = QStringLiteral("*.C01|*.C01|*.*|*.*");
        const std::optional<QString> answer = m_seams.files->OpenFile(request);
        if (!answer) return false;
        chosen = *answer;
    }

    BAN = BanOfFileName(chosen);
    if (IsPlainFilingFile(chosen, BAN)) {
        CopyToPrivateFile(chosen, working);
    } else {
        const std::optional<QString> van = m_seams.prompts->AskVan();
        if (!van) return false;
        m_data.Decrypt001(working, chosen, *van);
    }

    IntCnt = CountCases(working, QStringLiteral("0000001"));
    ClearReadOnly(working);

    LoadWithoutVerifying(working);

    SetButtons(true, true, true);
    return true;
}

void TVerifyPrintJob::LoadWithoutVerifying(const QString& working)
{
    // The loading check runs as in a verification; its fatal text is never shown here.
    m_data.LoadCards(working, BAN);
    for (TStructRecord* r : {&m_data.srPageAQ0(), &m_data.srPageAQ1()})
        if (r->Count() > 0) r->First();
}

bool TVerifyPrintJob::OpenFileBtnClick(const QString& chosen)
{
    try {
        return LoadFile(chosen);
    } catch (const Error& e) {
        m_seams.boxes->ShowApplicationError(e.message());
    } catch (const std::exception& e) {
        m_seams.boxes->ShowApplicationError(QString::fromUtf8(e.what()));
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Requests

void TVerifyPrintJob::PrintCommand(const QString& isPage)
{
    if (m_seams.printers->PrinterNames().isEmpty()) {
        m_seams.boxes->ShowError(kNoPrinterText, kErrorCaption);
        return;
    }
    try {
        PreviewPrint(isPage);
    } catch (const Error& e) {
        m_seams.boxes->ShowApplicationError(e.message());
    } catch (const std::exception& e) {
        m_seams.boxes->ShowApplicationError(QString::fromUtf8(e.what()));
    }
}

void TVerifyPrintJob::PreviewPrint(const QString& isPage)
{
    sRPTPath = GetUploadPath(*m_seams.store) + QStringLiteral("PDF/") + FilingYear() + QStringLiteral("/C01/");
    if (!QDir(sRPTPath).exists() && !QDir().mkpath(sRPTPath)) throw IoError(kOutputFolderError.arg(sRPTPath));

    if (options.prnType == ptPrinter && !(m_output && m_output->ChoosePrinter())) return;

    QString password;
    if (PasswordVisible() && options.pdfPassWd == 0) {
        const std::optional<QString> answer = m_seams.prompts->AskPdfPassword();
        if (!answer || answer->isEmpty()) return;
        password = *answer;
    }

    if (isPage == kRptP03A4) {
        PrintRptP03A4(true, password);
    } else if (isPage == kRptP04A4) {
        PrintRptP04A4(true, password);
    } else if (isPage == kRptAll) {
        const bool pdf = options.prnType == ptPdf;
        if (pdf) m_slQReport.emplace();
        struct Free {
            std::optional<QList<ReportPageStore>>& list;
            ~Free() { list.reset(); }
        } freeList{m_slQReport};
        PrintRptP03A4(false, password);
        LetMessagesRun();
        PrintRptP04A4(false, password);
        LetMessagesRun();
        if (pdf) {
            const QString file = sRPTPath + AllFileName();
            if (RemoveOldFile(file)) {
                QList<const ReportPageStore*> stores;
                for (const ReportPageStore& s : *m_slQReport) stores.append(&s);
                if (ExportReportsToPdf(stores, file, password, true, ExportEnvironment())) m_written.append(file);
            }
        }
    }
}

void TVerifyPrintJob::PrintRptP03A4(bool blnFlg, const QString& pdfPW)
{
    PrintReport(Which::Label, blnFlg, pdfPW);
}

void TVerifyPrintJob::PrintRptP04A4(bool blnFlg, const QString& pdfPW)
{
    PrintReport(Which::Delivery, blnFlg, pdfPW);
}

void TVerifyPrintJob::PrintReport(Which which, bool blnFlg, const QString& pdfPW)
{
    SetButton(which, false);
    LetMessagesRun();
    try {
        if (which == Which::Label && !m_rptP03A4) m_rptP03A4 = std::make_unique<TQRP03A4>();
        if (which == Which::Delivery && !m_rptP04A4) {
            m_rptP04A4 = std::make_unique<TQRP04A4>();
            m_rptP04A4->lookupTaxOffice = lookupTaxOffice;
        }
        LetMessagesRun();
        const int copies = options.prnPage == 1 ? 2 : 1;
        FillReport(which);
        Report& report = which == Which::Label ? static_cast<Report&>(*m_rptP03A4) : *m_rptP04A4;
        Produce(report, which, blnFlg, pdfPW, copies);
    } catch (...) {
        // One report failing must not stop the dialog: the request just produces nothing.
    }
    SetButton(which, true);
    LetMessagesRun();
}

void TVerifyPrintJob::FillReport(Which which)
{
    if (which == Which::Label) {
        m_rptP03A4->SetHeading(m_data.srPageAQ1(), false, options.caseType);
        return;
    }
    const QString count = QString::number(IntCnt);
    const QString year = m_data.srPageAQ1().FieldByName(u"R_10").AsString();
    if (m_data.srPageAQ0().Count() == 0)
        m_rptP04A4->SetHeading(m_data.srPageAQ1(), false, kDeliveryFormTitle, count, year);
    else
        m_rptP04A4->SetHeading(m_data.srPageAQ0(), true, kDeliveryFormTitle, count, year);
}

void TVerifyPrintJob::Produce(Report& report, Which which, bool blnFlg, const QString& pdfPW, int copies)
{
    switch (options.prnType) {
    case ptPdf: {
        ReportPageStore pages = report.Prepare();
        if (!blnFlg) {
            if (m_slQReport) m_slQReport->append(pages);
            return;
        }
        const QString file = sRPTPath + (which == Which::Label ? LabelFileName() : DeliveryFormFileName());
        if (RemoveOldFile(file) && ExportReportToPdf(pages, file, pdfPW, true, ExportEnvironment()))
            m_written.append(file);
        return;
    }
    case ptPreview:
    case ptPrinter: {
        const ReportPageStore pages = report.Prepare();
        const QString title = report.title;
        // The report object is freed after a preview or a print-out, whatever happens.
        if (which == Which::Label)
            m_rptP03A4.reset();
        else
            m_rptP04A4.reset();
        if (!m_output) return;
        if (options.prnType == ptPreview)
            m_output->Preview(pages, title);
        else
            m_output->Print(pages, copies, title);
        return;
    }
    default:
        return;
    }
}

bool TVerifyPrintJob::RemoveOldFile(const QString& file)
{
    for (;;) {
        QFile::remove(file);
        if (!QFileInfo::exists(file)) return true;
        if (!m_seams.boxes->AskOKCancel(LockedFileText(file), kInfoCaption)) return false;
    }
}

PdfExportEnvironment TVerifyPrintJob::ExportEnvironment() const
{
    PdfExportEnvironment env = pdfEnvironment;
    if (!env.boxes) env.boxes = m_seams.boxes;
    if (!env.shell) env.shell = m_seams.shell;
    return env;
}

} // namespace quillon
