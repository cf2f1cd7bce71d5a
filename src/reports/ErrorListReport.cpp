#include "reports/ErrorListReport.h"

#include "platform/SysText.h"

#include "environment/FolderLayout.h"
#include "environment/SharedSettings.h"
#include "platform/Error.h"
#include "platform/FileTexts.h"

#include <QDir>

namespace quillon {

namespace {

constexpr double kBandHeightMm = 5.0;
// Lines 1 to 10 of the framed list: the title, the kind, the file and version, the date, the
// BAN and the column heading between its rules.
constexpr int kErrorListHeadingLines = 10;

// Creates `folder` when it is missing; a folder that cannot be made is an input/output error.
void ensureFolder(const QString& folder)
{
    if (QDir(folder).exists() || QDir().mkpath(folder)) return;
    throw IoError(cannotMakeFolderText(folder));
}

} // namespace

ErrorListReport::ErrorListReport()
    : Report(QStringLiteral("審核異常清單")),
      m_band(addBand(QStringLiteral("QRSubDetail1"), BandKind::SubDetail, kBandHeightMm)),
      m_listText(m_band.addRichText(QStringLiteral("QRRTErrLst"), QRectF(0, 0, printableWidthMm(), kBandHeightMm)))
{
    m_listText.setFont(QStringLiteral("標楷體"), 10);
    // The title and "版本：" lines are wider than the band at 10 point; the heading stays
    // on its lines, each shrunk as much as it needs.
    m_listText.fitFirstLines = kErrorListHeadingLines;
    m_band.beforePrint = [this](ReportBand& band, bool& printBand) { fillLines(band, printBand); };
}

void ErrorListReport::fillLines(ReportBand&, bool&)
{
    m_listText.lines = m_errData;
}

bool printErrLst(const QStringList& lines, const QString& ban, const QString& outputFolder, const QString& year,
                 const PdfExportEnvironment& env)
{
    // withTrailingSeparator() comes first because the subfolder is appended as plain text.
    QString folder = withTrailingSeparator(outputFolder) + QStringLiteral("ErrLst/");
    ensureFolder(folder);
    folder += year + QStringLiteral("/");
    ensureFolder(folder);

    // A fresh report for every export.
    ErrorListReport report;
    report.setErrData(lines);
    const ReportPageStore pages = report.prepare();
    return exportReportToPdf(pages, folder + fileNamePart(ban) + QStringLiteral("-錯誤清單.pdf"), QString(), true, env);
}

bool printErrLst(const QStringList& lines, const QString& ban, const Seams& seams, std::function<bool(int, int)> progress)
{
    PdfExportEnvironment env;
    env.progress = std::move(progress);
    env.boxes = seams.boxes;
    env.shell = seams.shell;
    return printErrLst(lines, ban, getUploadPath(*seams.store), filingYear(), env);
}

} // namespace quillon
