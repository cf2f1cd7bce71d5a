// --error-pdf: the error list of a verified file as the protected PDF the error dialog's
// print button writes, into DIR/ErrLst/<year>/<BAN>-錯誤清單.pdf (the program's output-folder
// layout, with DIR as the output folder). Nothing is opened afterwards.
#include "Commands.h"
#include "QuietSeams.h"
#include "Usage.h"

#include "platform/Error.h"
#include "reports/ErrorListReport.h"
#include "environment/FolderLayout.h"
#include "environment/SharedSettings.h"
#include "verify/ErrorListText.h"

#include <QDir>

#include <cstdio>

namespace quillon::cli {

bool writeErrorListPdf(const QString& folder, const VerifyReport& report)
{
    QuietBoxes boxes;
    NoOpenShell shell;
    PdfExportEnvironment env;
    env.boxes = &boxes;
    env.shell = &shell;
    env.reportUndeletable = [](const QString& dir, const QString& name) { complain(QStringLiteral("cannot delete ") + dir + name); };
    try {
        const QString output = withTrailingSeparator(QDir(folder).absolutePath());
        if (printErrLst(errorListBodyLines(report.errorList), report.ban, output, filingYear(), env)) return true;
        complain(QStringLiteral("the error-list PDF of %1 could not be written").arg(report.file));
    } catch (const Error& e) {
        complain(e.message());
    }
    return false;
}

} // namespace quillon::cli
