// The one symbol the painting library shows quillon-cli.
#include "PaintEntry.h"
#include "ErrorListPdf.h"
#include "FormsPdf.h"
#include "PaintApplication.h"

#include "environment/CleanupOnSignal.h"
#include "environment/FolderLayout.h"

namespace {

QCoreApplication* makeApplication(int* argc, char** argv)
{
    return quillon::cli::makePaintApplication(*argc, argv);
}

const quillon::cli::PaintEntry kEntry{
    quillon::cli::kPaintEntryVersion,
    makeApplication,
    quillon::cli::runFormsCommand,
    quillon::cli::writeErrorListPdf,
    quillon::setWorkingRoot,
};

} // namespace

extern "C" Q_DECL_EXPORT const quillon::cli::PaintEntry* quillon_cli_paint_entry()
{
    // The library carries its own copy of the cleanup registry (its page images register
    // there): its handler cleans that copy and then hands the signal on to the tool's.
    static const bool handled = (quillon::installCleanupOnSignal(), true);
    (void)handled;
    return &kEntry;
}
