#include "PaintApplication.h"

#include "platform/HeadlessPlatform.h"
#include "platform/PluginFolders.h"
#include "platform/RuntimeFolder.h"
#include "reports/ReportEngine.h"

#include <QGuiApplication>

namespace quillon::cli {

QCoreApplication* makePaintApplication(int& argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", headlessQtPlatform());
    provideRuntimeFolder();
    // The painting commands load Qt's platform plugin too: from Qt's installation only.
    PluginFolders pluginFolders(argc > 0 ? argv[0] : "");
    if (!pluginFolders.programFolderIsSafe()) return nullptr;
    auto* app = new QGuiApplication(argc, argv);
    pluginFolders.lock();
    installFontSubstitutions();
    return app;
}

} // namespace quillon::cli
