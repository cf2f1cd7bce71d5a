#pragma once
// The protected PDF export shared by the error list and the print dialog. The PDF holds no
// text: every page is a picture of the report page at three times its screen size, one picture
// per PDF page filling it, the document encrypted with AES-256 (printing allowed, nothing else).
#include "platform/Seams.h"
#include "reports/ReportPageStore.h"

#include <QList>
#include <QString>

#include <functional>

namespace quillon {

struct PdfExportEnvironment {
    // The working folder (with trailing "/"); the page images are staged in its "c01PDF/".
    // Empty: the working folder of the folder layout.
    QString workingFolder;
    MessageBoxes* boxes = nullptr; // the locked-file confirmation
    Shell* shell = nullptr;        // opens the PDF afterwards
    // Reports a staged file that cannot be deleted (folder with "/", file name). Empty: the
    // message "TAXE0102" of the message table, as an error box.
    std::function<void(const QString& folder, const QString& fileName)> reportUndeletable;
    // Told the pages done of all before each page and once all are done; false cancels the
    // export, which then writes nothing and returns false.
    std::function<bool(int done, int total)> progress;
};

// Exports the prepared pages of one report into `fileName`. False when the target stayed
// locked and the user cancelled, or the progress callback cancelled. Throws Error "產製PDF失敗:無法產製PDF檔案:<file>" (or
// "產製PDF失敗:<cause>") when the PDF cannot be built or saved.
bool exportReportToPdf(const ReportPageStore& pages, const QString& fileName, const QString& password, bool openAfter,
                       const PdfExportEnvironment& env);

// The same for several reports whose pages follow one another in list order.
bool exportReportsToPdf(const QList<const ReportPageStore*>& reports, const QString& fileName, const QString& password,
                        bool openAfter, const PdfExportEnvironment& env);

// Texts of the exporter.
inline const QString kPdfNotProducedText = QStringLiteral("無法產製PDF檔案:");
inline const QString kPdfFailedText = QStringLiteral("產製PDF失敗:");

} // namespace quillon
