#include "PaintApplication.h"

#include "platform/PluginFolders.h"
#include "reports/ReportEngine.h"

#include <QDir>
#include <QGuiApplication>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace quillon::cli {
namespace {

// The GUI library wants a private runtime folder; without a desktop session there is none,
// and it would say so on standard error at every start.
void provideRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    const QByteArray runtime = QDir::tempPath().toLocal8Bit() + "/quillon-runtime-" + QByteArray::number(uint(getuid()));
    if (mkdir(runtime.constData(), 0700) == 0 || errno == EEXIST) {
        struct stat st {};
        if (lstat(runtime.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0)
            qputenv("XDG_RUNTIME_DIR", runtime);
    }
}

} // namespace

QCoreApplication* makePaintApplication(int& argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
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
