/*
 * Turns a list of error lines into a PDF below the upload folder. The overload taking Seams fills
 * in the environment, the upload path and the filing year, then hands over to the other one, which
 * creates the folders, builds a report, prepares its pages and exports them. The lines reach the
 * paper through the band's beforePrint handler, so they have to be set before the pages are
 * prepared.
 */
#include "reports/VeriErrLst.h"

#include "platform/Error.h"
#include "startup/Folders.h"
#include "startup/SharedSettings.h"

#include <QDir>

namespace quillon {

namespace {

constexpr double kBandHeightMm = 5.0;

// Creates `folder` when it is missing; a folder that cannot be made is an input/output error.
void EnsureFolder(const QString& folder)
{
    // mkpath also creates missing parents, so one call is enough for a deeper path.
    if (QDir(folder).exists() || QDir().mkpath(folder)) return;
    throw IoError(QStringLiteral("無法產生目錄:") + folder);
}

// The BAN names the file; it must not lead out of the folder.
QString FileNamePart(QString text)
{
    text.replace(QLatin1Char('/'), QLatin1Char('_'));
    text.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return text;
}

} // namespace

TQRVeriErrLst::TQRVeriErrLst()
    : Report(QStringLiteral("審核異常清單")),
      QRSubDetail1(AddBand(QStringLiteral("QRSubDetail1"), BandKind::SubDetail, kBandHeightMm)),
      QRRTErrLst(QRSubDetail1.AddRichText(QStringLiteral("QRRTErrLst"), QRectF(0, 0, PrintableWidthMm(), kBandHeightMm)))
{
    QRRTErrLst.SetFont(QStringLiteral("標楷體"), 10);
    // The handler captures `this`, so the report must stay at its address for as long as the band
    // can call it.
    QRSubDetail1.beforePrint = [this](ReportBand& band, bool& printBand) { QRSubDetail1BeforePrint(band, printBand); };
}

void TQRVeriErrLst::QRSubDetail1BeforePrint(ReportBand&, bool&)
{
    QRRTErrLst.lines = m_errData;
}

bool printErrLst(const QStringList& lines, const QString& ban, const QString& outputFolder, const QString& year,
                 const PdfExportEnvironment& env)
{
    QString folder = WithTrailingSeparator(outputFolder) + QStringLiteral("ErrLst/");
    EnsureFolder(folder);
    // Year "2024" and BAN "12345678" end up as ErrLst/2024/12345678-錯誤清單.pdf.
    folder += year + QStringLiteral("/");
    EnsureFolder(folder);

    // A fresh report for every export.
    TQRVeriErrLst report;
    report.SetErrData(lines);
    const ReportPageStore pages = report.Prepare();
    return ExportReportToPdf(pages, folder + FileNamePart(ban) + QStringLiteral("-錯誤清單.pdf"), QString(), true, env);
}

bool printErrLst(const QStringList& lines, const QString& ban, const Seams& seams)
{
    PdfExportEnvironment env;
    env.boxes = seams.boxes;
    env.shell = seams.shell;
    return printErrLst(lines, ban, GetUploadPath(*seams.store), FilingYear(), env);
}

} // namespace quillon
