// Quillon: the desktop program. Every start runs the start-up sequence; started by the
// updater with "VurizizUvodove" it opens the main window, otherwise it hands over to the
// updater and ends.
#include "Terminal.h"

#include "environment/CleanupOnSignal.h"
#include "platform/PluginFolders.h"
#include "reports/ReportEngine.h"
#include "startup/StartupSequence.h"
#include "ui/DesktopWindows.h"
#include "ui/QtSeams.h"
#include "ui/StandardTranslations.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include <cstdio>
#include <memory>

namespace {

// A per-user copy whose installed program was removed says so rather than run on alone.
bool installationIsGone()
{
    const QString gone = quillon::gui::removedInstallation(QCoreApplication::applicationDirPath());
    if (gone.isEmpty()) return false;
    const QString copy = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../../.."));
    const QString line =
        QStringLiteral("quillon: the installed program is gone (%1 was removed); this copy does not start: "
                       "remove it with rm -rf %2")
            .arg(gone, copy);
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    // Without a screen (the offscreen platform) no one could close the box.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QMessageBox::warning(nullptr, QStringLiteral("Quillon"),
                             QStringLiteral("本程式已自 %1 移除，您的個人複本不再啟動。\n請以 rm -rf %2 移除這份複本。\n\n%3")
                                 .arg(gone, copy, line));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (const std::optional<int> answered = quillon::gui::answerOnTerminal(argc, argv)) return *answered;
    if (quillon::gui::displayIsMissing(argc, argv)) {
        std::fprintf(stderr, "%s\n", quillon::gui::noDisplayLine().toLocal8Bit().constData());
        return 1;
    }
    quillon::PluginFolders pluginFolders(argv[0]);
    if (!pluginFolders.programFolderIsSafe()) return 1;
    auto connection = std::make_unique<quillon::gui::DisplayConnection>();
    QApplication app(argc, argv);
    connection.reset();
    pluginFolders.lock();
    if (installationIsGone()) return 1;
    quillon::installFontSubstitutions();
    quillon::installCleanupOnQuit(app);
    quillon::installStandardTranslations(app);

    quillon::QtSeams seams;
    quillon::DesktopWindows windows(app, seams);
    const QStringList arguments = QApplication::arguments().mid(1);
    const quillon::StartupResult result = quillon::runStartup(arguments, seams.seams(), windows);
    return result.exitCode;
}
