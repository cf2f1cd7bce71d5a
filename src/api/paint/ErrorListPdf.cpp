#include "quillon/Reports.h"

#include "../Text.h"

#include "environment/FolderLayout.h"
#include "environment/SharedSettings.h"
#include "platform/Error.h"
#include "platform/HeadlessPlatform.h"
#include "platform/PluginFolders.h"
#include "platform/Seams.h"
#include "platform/SysText.h"
#include "reports/ErrorListReport.h"
#include "reports/PdfExport.h"
#include "reports/ReportEngine.h"
#include "verify/ErrorListText.h"

#include <QDir>
#include <QGuiApplication>

#include <mutex>

namespace quillon {
namespace {

[[noreturn]] void fail(const QString& message)
{
    throw Failure(api::toUtf8(message));
}

// A target locked by a viewer is not waited for, and nothing is opened afterwards.
class NoQuestions final : public MessageBoxes {
public:
    void showInfo(const QString&, const QString&) override {}
    void showError(const QString&, const QString&) override {}
    bool askYesNo(const QString&, const QString&) override { return false; }
    bool askOKCancel(const QString&, const QString&) override { return false; }
    void showApplicationError(const QString&) override {}
};

class NoShell final : public Shell {
public:
    bool open(const QString&) override { return true; }
    bool startProgram(const QString&, const QStringList&) override { return false; }
};

// The GUI application object the painting needs: the program's own, or one made here for the
// rest of the process on the headless platform (fonts and painters, never a window), its
// plugins from Qt's installation only.
void provideApplication()
{
    if (QCoreApplication* app = QCoreApplication::instance()) {
        if (!qobject_cast<QGuiApplication*>(app))
            fail(QStringLiteral("the error-list PDF needs a Qt GUI application; this program has a Qt Core one"));
        return;
    }
    static int argc = 1;
    static QByteArray program = QFile::encodeName(runningExecutablePath());
    static char* argv[] = {program.data(), nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", headlessQtPlatform());
    PluginFolders plugins(argv[0]);
    if (!plugins.programFolderIsSafe()) fail(QStringLiteral("the program's folder holds a Qt configuration: nothing is painted"));
    new QGuiApplication(argc, argv); // kept for the process: Qt allows one application object only
    plugins.lock();
    installFontSubstitutions();
}

std::mutex paintLock;

} // namespace

std::filesystem::path writeErrorListPdf(const VerifyResult& result, const std::filesystem::path& folder)
{
    const QString list = api::fromUtf8(result.errorList()), ban = api::fromUtf8(result.ban());
    if (list.isEmpty()) fail(QStringLiteral("%1 has no error list").arg(api::fromUtf8(result.file())));
    const QString out = withTrailingSeparator(QDir(api::fromPath(folder)).absolutePath());
    if (!QDir().mkpath(out)) fail(QStringLiteral("cannot write into %1").arg(out));

    std::lock_guard lock(paintLock);
    provideApplication();
    NoQuestions boxes;
    NoShell shell;
    PdfExportEnvironment env;
    env.workingFolder = out; // the page images of this call only, in out/c01PDF/
    env.boxes = &boxes;
    env.shell = &shell;
    env.reportUndeletable = [](const QString&, const QString&) {};
    const QString year = filingYear();
    try {
        if (!printErrLst(errorListBodyLines(list), ban, out, year, env))
            fail(QStringLiteral("the error-list PDF of %1 could not be written").arg(api::fromUtf8(result.file())));
    } catch (const Error& e) {
        fail(e.message());
    }
    return api::toPath(out + QStringLiteral("ErrLst/") + year + QLatin1Char('/') + fileNamePart(ban)
                       + QStringLiteral("-錯誤清單.pdf"));
}

} // namespace quillon
