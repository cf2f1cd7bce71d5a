/*
 * Loads a filing and turns it into two printed forms, the media label and the delivery form.
 * Loading works on a temporary copy, which is counted, shortened and read into the filing module;
 * it leaves behind the BAN, the case count and the cards that headings and file names draw on, so
 * it has to precede a print request. A request settles folder, printer and password first, then
 * builds each report and sends its pages to a PDF, a preview or a printer. When both forms go to
 * PDF, their pages are collected and exported as one file.
 */
#include "reports/PrintJob.h"

#include "crypto/SealedFiling.h"
#include "environment/FileHelpers.h"
#include "environment/FolderLayout.h"
#include "environment/SharedSettings.h"
#include "environment/WorkingFile.h"
#include "formatdef/IdHelpers.h"
#include "formatdef/TextHelpers.h"
#include "platform/Bytes.h"
#include "platform/Error.h"
#include "platform/FileTexts.h"
#include "record/RecordType.h"
#include "record/StructuredFile.h"
#include "reports/CsvParser.h"
#include "verify/FilingModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace quillon {

namespace {

void letMessagesRun()
{
    // Skipped without an application object, so the job can also run outside a GUI program.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

QString lockedFileText(const QString& fileName)
{
    return QStringLiteral("無法存取以下這個檔案:\n") + QDir::toNativeSeparators(fileName)
           + QStringLiteral("\n提醒您！請先關閉前次開啟的PDF檔，關閉後再點選[確定]鍵，以利繼續作業。");
}

// `ok` tells an unreadable file from an empty one, as both may give an empty list.
QStringList readUtf8Lines(const QString& path, bool& ok)
{
    QFile f(path);
    ok = f.open(QIODevice::ReadOnly);
    if (!ok) return {};
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString text = decoder.decode(f.readAll());
    QStringList lines;
    for (QStringView line : splitTextLines(text)) lines.append(line.toString());
    return lines;
}

} // namespace

// `output` may be null: PDF export does not use it, a printer request ends early and a preview
// shows nothing.
PrintJob::PrintJob(const Seams& seams, FilingModule& data, ReportOutput* output) : m_seams(seams), m_data(data), m_output(output)
{}

PrintJob::~PrintJob() = default;

// The button flags change only here, so `onButtonsChanged` hears of each call, even one that
// leaves the values as they were.
void PrintJob::setButtons(bool btn8, bool btn9, bool all)
{
    m_btn8 = btn8;
    m_btn9 = btn9;
    m_all = all;
    if (onButtonsChanged) onButtonsChanged();
}

void PrintJob::setButton(Which which, bool enabled)
{
    if (which == Which::Label) setButtons(enabled, m_btn9, m_all);
    else setButtons(m_btn8, enabled, m_all);
}

void PrintJob::formShow()
{
    setButtons(false, false, false);
}

QString PrintJob::labelFileName() const
{
    return filingYear() + QStringLiteral("-") + ban + QStringLiteral("-C01-媒體外標籤") + QStringLiteral(".pdf");
}

QString PrintJob::deliveryFormFileName() const
{
    return filingYear() + QStringLiteral("-") + ban + QStringLiteral("-C01-媒體檔案遞送單") + QStringLiteral(".pdf");
}

QString PrintJob::allFileName() const
{
    return filingYear() + QStringLiteral("-") + ban + QStringLiteral("-C01-全部報表.pdf");
}

// ---------------------------------------------------------------------------------------
// Loading

int PrintJob::countCases(const QString& file, const QString& key)
{
    // Cuts the file after the first line whose second value is `key` and returns the lines from
    // that one to the old end. With 10 lines and the match at index 2, three lines stay and 8 is
    // returned. Without a match `i` stays 0: all lines are kept and their total is returned.
    bool ok = false;
    const QStringList lines = readUtf8Lines(file, ok);
    // An unreadable file counts as no cases and is not rewritten.
    if (!ok) return 0;
    QStringList kept;
    int i = 0;
    for (int n = 0; n < lines.size(); ++n) {
        kept.append(lines[n]);
        if (secondValue(QStringView(lines[n])) == key) {
            i = n;
            break;
        }
    }
    // Rewritten in place: the working file keeps its private mode and its name, which this
    // run alone owns.
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::ExistingOnly))
        throw IoError(cannotWriteFileText(QDir::toNativeSeparators(file), PathInText::AfterColon));
    QByteArray bytes;
    // Kept lines end in CR LF, whatever ending they had before.
    for (const QString& line : kept) bytes += line.toUtf8() + "\r\n";
    // The flush forces buffered bytes out, so a full disk shows up here and not unnoticed in the
    // destructor.
    if (out.write(bytes) != bytes.size() || !out.flush() || out.error() != QFileDevice::NoError)
        throw IoError(cannotWriteFileText(QDir::toNativeSeparators(file), PathInText::AfterColon));
    return int(lines.size()) - i;
}

bool PrintJob::loadFile(const QString& chosenFile)
{
    StructuredFile& sfC01 = m_data.sfC01();
    if (sfC01.active()) sfC01.close();
    // The buttons come back only at the end of a complete load; a cancelled dialog or an exception
    // leaves them off.
    setButtons(false, false, false);

    // Created exclusively when named; whatever happens, it does not outlive the load.
    WorkingFile working(kWorkingCopyPrefix);
    // Closes the structured file on every way out. Being declared after `working`, the guard is
    // destroyed first, so the file is closed before the working copy goes.
    struct Close {
        StructuredFile& file;
        ~Close()
        {
            if (file.active()) file.close();
        }
    } close{sfC01};

    QString chosen = chosenFile;
    if (chosen.isEmpty()) {
        FileDialogRequest request;
        request.filter = QStringLiteral("*.C01|*.C01|*.*|*.*");
        const std::optional<QString> answer = m_seams.files->openFile(request);
        if (!answer) return false;
        chosen = *answer;
    }

    // The BAN is taken from the file name and also helps decide whether the filing is plain or a
    // VAN must be asked for.
    ban = banOfFileName(chosen);
    std::optional<QString> van;
    if (!isPlainFiling(chosen, ban)) {
        van = m_seams.prompts->askVan();
        if (!van) return false;
    }
    // A large filing takes a while to copy or decrypt, count and load; the window paints on.
    m_seams.notices->runLongWork([&] {
        if (van) m_data.decryptFiling(working.path(), chosen, *van);
        else working.copyFrom(chosen);
        // Counting has to come before loading: it shortens the working copy, so the cards are read
        // only up to the first line with this key.
        caseCount = countCases(working.path(), QStringLiteral("0000001"));
        clearReadOnly(working.path());
        loadWithoutVerifying(working.path());
    });

    setButtons(true, true, true);
    return true;
}

void PrintJob::loadWithoutVerifying(const QString& working)
{
    // The loading check runs as in a verification; its fatal text is never shown here.
    m_data.loadCards(working, ban);
    // The reports read the fields of the current card, so each non-empty set is placed on its
    // first one.
    for (RecordType* r : {&m_data.srPageAQ0(), &m_data.srPageAQ1()})
        if (r->count() > 0) r->first();
}

// False means cancelled or failed; only a failure shows a message.
bool PrintJob::openFileBtnClick(const QString& chosen)
{
    try {
        return loadFile(chosen);
    } catch (const Error& e) {
        m_seams.boxes->showApplicationError(e.message());
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Requests

void PrintJob::printCommand(const QString& isPage)
{
    // The check comes before the output kind is looked at, so it holds for PDF and preview too.
    if (m_seams.printers->printerNames().isEmpty()) {
        m_seams.boxes->showError(kNoPrinterText, kErrorCaption);
        return;
    }
    try {
        previewPrint(isPage);
    } catch (const Error& e) {
        m_seams.boxes->showApplicationError(e.message());
    }
}

void PrintJob::previewPrint(const QString& isPage)
{
    reportFolder = getUploadPath(*m_seams.store) + QStringLiteral("PDF/") + filingYear() + QStringLiteral("/C01/");
    if (!QDir(reportFolder).exists() && !QDir().mkpath(reportFolder)) throw IoError(kOutputFolderError.arg(reportFolder));

    // The printer is chosen once, before a report is built, and serves both forms when all are
    // requested.
    if (options.prnType == OutputKind::Printer && !(m_output && m_output->choosePrinter())) return;

    QString password;
    if (passwordVisible() && options.pdfPassWd == 0) {
        // A cancelled or empty answer ends the request. When no question is asked, the exporter
        // receives an empty password.
        const std::optional<QString> answer = m_seams.prompts->askPdfPassword();
        if (!answer || answer->isEmpty()) return;
        password = *answer;
    }

    // True lets a report write its own PDF; the combined request below passes false to have the
    // pages collected.
    if (isPage == kRptP03A4) {
        printRptP03A4(true, password);
    } else if (isPage == kRptP04A4) {
        printRptP04A4(true, password);
    } else if (isPage == kRptAll) {
        const bool pdf = options.prnType == OutputKind::Pdf;
        // The presence of this list is what makes produce() collect pages. Preview and printer do
        // without it and put out each form separately.
        if (pdf) m_slQReport.emplace();
        // Drops the collected pages even when the export throws, so that they cannot reach a later
        // request.
        struct Free {
            std::optional<QList<ReportPageStore>>& list;
            ~Free() { list.reset(); }
        } freeList{m_slQReport};
        printRptP03A4(false, password);
        letMessagesRun();
        printRptP04A4(false, password);
        letMessagesRun();
        if (pdf) {
            const QString file = reportFolder + allFileName();
            if (removeOldFile(file)) {
                QList<const ReportPageStore*> stores;
                // The pointers refer to elements of the list, which must not change until the
                // export returns. A form that failed has added nothing, so the file then holds the
                // other form alone.
                for (const ReportPageStore& s : *m_slQReport) stores.append(&s);
                if (exportReportsToPdf(stores, file, password, true, exportEnvironment())) m_written.append(file);
            }
        }
    }
}

void PrintJob::printRptP03A4(bool blnFlg, const QString& pdfPW)
{
    printReport(Which::Label, blnFlg, pdfPW);
}

void PrintJob::printRptP04A4(bool blnFlg, const QString& pdfPW)
{
    printReport(Which::Delivery, blnFlg, pdfPW);
}

void PrintJob::printReport(Which which, bool blnFlg, const QString& pdfPW)
{
    // The flag goes off before pending events run, so listeners know of it before further clicks
    // are handled.
    setButton(which, false);
    letMessagesRun();
    try {
        // Reports are created on first use. They survive a PDF export but are freed by produce()
        // after a preview or print-out, so either may be missing here.
        if (which == Which::Label && !m_rptP03A4) m_rptP03A4 = std::make_unique<MediaLabelReport>();
        if (which == Which::Delivery && !m_rptP04A4) {
            m_rptP04A4 = std::make_unique<DeliveryFormReport>();
            m_rptP04A4->taxOfficeLookup = taxOfficeLookup;
            m_rptP04A4->onTaxOfficeUnreadable = [this](const QString& message) { m_seams.boxes->showError(message); };
        }
        letMessagesRun();
        // Only the printer branch of produce() uses the number of copies.
        const int copies = options.prnPage == 1 ? 2 : 1;
        fillReport(which);
        Report& report = which == Which::Label ? static_cast<Report&>(*m_rptP03A4) : *m_rptP04A4;
        produce(report, which, blnFlg, pdfPW, copies);
    } catch (const Error& e) {
        // One report failing must not stop the dialog: the request just produces nothing.
        if (onReportFailed) onReportFailed(e.message());
    }
    // Reached after a caught Error as well, so a failed report can be requested again.
    setButton(which, true);
    letMessagesRun();
}

void PrintJob::fillReport(Which which)
{
    if (which == Which::Label) {
        m_rptP03A4->setHeading(m_data.srPageAQ1(), false, options.caseType);
        return;
    }
    const QString count = QString::number(caseCount);
    const QString year = m_data.srPageAQ1().field(u"R_10").asString();
    // The delivery form takes its heading from the AQ0 card if there is one, otherwise from AQ1,
    // and the flag says which. The year comes from R_10 of AQ1 in both cases.
    if (m_data.srPageAQ0().count() == 0) m_rptP04A4->setHeading(m_data.srPageAQ1(), false, kDeliveryFormTitle, count, year);
    else m_rptP04A4->setHeading(m_data.srPageAQ0(), true, kDeliveryFormTitle, count, year);
}

void PrintJob::produce(Report& report, Which which, bool blnFlg, const QString& pdfPW, int copies)
{
    switch (options.prnType) {
    case OutputKind::Pdf: {
        ReportPageStore pages = report.prepare();
        if (!blnFlg) {
            // Nothing is written yet; previewPrint() exports the list after both forms have run.
            if (m_slQReport) m_slQReport->append(pages);
            return;
        }
        const QString file = reportFolder + (which == Which::Label ? labelFileName() : deliveryFormFileName());
        // Only files really exported are recorded; giving up on a locked file leaves the list
        // unchanged.
        if (removeOldFile(file) && exportReportToPdf(pages, file, pdfPW, true, exportEnvironment())) m_written.append(file);
        return;
    }
    case OutputKind::Preview:
    case OutputKind::Printer: {
        // Pages and title must be fetched before the reset below, which destroys the object
        // `report` refers to.
        const ReportPageStore pages = report.prepare();
        const QString title = report.title;
        // The report object is freed after a preview or a print-out, whatever happens.
        if (which == Which::Label) m_rptP03A4.reset();
        else m_rptP04A4.reset();
        if (!m_output) return;
        if (options.prnType == OutputKind::Preview) m_output->preview(pages, title);
        else m_output->print(pages, copies, title);
        return;
    }
    default: return;
    }
}

// Asks again after each OK until the file can be replaced; Cancel is the only other way out.
bool PrintJob::removeOldFile(const QString& file)
{
    // The old file is only replaced once the new one is complete.
    for (;;) {
        if (canReplaceFile(file)) return true;
        if (!m_seams.boxes->askOKCancel(lockedFileText(file), kInfoCaption)) return false;
    }
}

PdfExportEnvironment PrintJob::exportEnvironment() const
{
    // Works on a copy and fills only what is unset, so boxes or a shell supplied through
    // `pdfEnvironment` take precedence.
    PdfExportEnvironment env = pdfEnvironment;
    if (!env.boxes) env.boxes = m_seams.boxes;
    if (!env.shell) env.shell = m_seams.shell;
    return env;
}

} // namespace quillon
