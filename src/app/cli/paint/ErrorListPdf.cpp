#include "ErrorListPdf.h"

#include "QuietSeams.h"
#include "Usage.h"

#include "platform/Error.h"
#include "reports/ErrorListReport.h"
#include "reports/PdfExport.h"

namespace quillon::cli {

bool writeErrorListPdf(const QStringList& lines, const QString& ban, const QString& outputFolder, const QString& year,
                       QString* error)
{
    QuietBoxes boxes;
    NoOpenShell shell;
    PdfExportEnvironment env;
    // The page images of this run only: another run at the same time would write its own
    // pages over them in the program's shared working folder.
    env.workingFolder = outputFolder;
    env.boxes = &boxes;
    env.shell = &shell;
    env.reportUndeletable = [](const QString& dir, const QString& name) {
        complain(QStringLiteral("cannot delete ") + dir + name);
    };
    try {
        return printErrLst(lines, ban, outputFolder, year, env);
    } catch (const Error& e) {
        *error = e.message();
        return false;
    }
}

} // namespace quillon::cli
