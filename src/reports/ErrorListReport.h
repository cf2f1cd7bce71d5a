#pragma once
// The error-list report: the error dialog's lines in 標楷體 10 point on A4, over as many
// pages as they need, exported as "<BAN>-錯誤清單.pdf" under the output folder's ErrLst/<year>/.
#include "platform/Seams.h"
#include "reports/PdfExport.h"
#include "reports/Report.h"

#include <QString>
#include <QStringList>

namespace quillon {

class ErrorListReport final : public Report {
public:
    ErrorListReport();

    // Before the band prints its rich text takes these lines (the dialog's text control's).
    void setErrData(const QStringList& lines) { m_errData = lines; }

    ReportBand& band() const { return m_band; }
    ReportRichText& listText() const { return m_listText; }

private:
    ReportBand& m_band;
    ReportRichText& m_listText;

    void fillLines(ReportBand& band, bool& printBand);
    QStringList m_errData;
};

// Produces the error-list PDF of `lines` for `ban` and opens it. The output folder comes from
// getUploadPath (through seams.store), the filing year from the shared settings. Returns the
// exporter's result; failures are thrown (IoError for a folder that cannot be created).
bool printErrLst(const QStringList& lines, const QString& ban, const Seams& seams,
                 std::function<bool(int done, int total)> progress = {});

// The same with everything given (tests, the command-line tool): the PDF goes to
// `outputFolder` + "ErrLst/" + year + "/" + ban + "-錯誤清單.pdf".
bool printErrLst(const QStringList& lines, const QString& ban, const QString& outputFolder, const QString& year,
                 const PdfExportEnvironment& env);

} // namespace quillon
