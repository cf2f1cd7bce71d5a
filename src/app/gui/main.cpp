// Quillon: the desktop program. Every start runs the start-up sequence; started by the
// updater with "VurizizUvodove" it opens the main window, otherwise it hands over to the
// updater and ends.
#include "environment/CleanupOnSignal.h"
#include "platform/PluginFolders.h"
#include "reports/ReportEngine.h"
#include "startup/StartupSequence.h"
#include "ui/DesktopWindows.h"
#include "ui/QtSeams.h"
#include "ui/StandardTranslations.h"

#include <QApplication>

int main(int argc, char** argv)
{
    quillon::PluginFolders pluginFolders(argv[0]);
    if (!pluginFolders.programFolderIsSafe()) return 1;
    QApplication app(argc, argv);
    pluginFolders.lock();
    quillon::installFontSubstitutions();
    quillon::installCleanupOnQuit(app);
    quillon::installStandardTranslations(app);

    quillon::QtSeams seams;
    quillon::DesktopWindows windows(app, seams);
    const QStringList arguments = QApplication::arguments().mid(1);
    const quillon::StartupResult result = quillon::runStartup(arguments, seams.seams(), windows);
    return result.exitCode;
}
