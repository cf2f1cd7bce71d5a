#include "startup/StartupSequence.h"

#include "platform/Error.h"
#include "platform/Seams.h"
#include "startup/ActionLog.h"
#include "startup/FileHelpers.h"
#include "startup/Folders.h"
#include "startup/InstalledFiles.h"
#include "startup/ProgramEnd.h"
#include "startup/SharedSettings.h"
#include "startup/StartupSettings.h"
#include "startup/SystemSettings.h"
#include "startup/TaxCom.h"
#include "startup/UpdaterHandOff.h"

#include <QDir>

namespace quillon {
namespace {

StartupResult mainSequence(const QStringList& arguments, const Seams& seams, StartupWindows& windows)
{
    const FolderLayout f = Folders();
    QString program = QDir::cleanPath(f.ProgramFolder());
    if (!CheckInstalledFiles(program, f.ProgramFolder() + kInstalledListName, *seams.boxes))
        throw ProgramEnd(QStringLiteral("installed files"));
    UpdateShared([](SharedSettings& s) { s.filingDeadline = QStringLiteral("1150601"); });
    PrepareProxySettings(seams);
    windows.InitApplication(kApplicationTitle);
    windows.CreateDataModules();
    TdmTAXCom& com = dmTAXCom();
    com.MsgManager.Clear();
    com.VerControl.Loaded();

    const QString working = f.WorkingFolder();
    DeleteFolderTree(working);
    ForceFolder(working);
    MakePrivateFolder(working);
    SetHidden(working);
    InitSystemSettings(seams, com);

    if (arguments.value(0) != kUpdaterReturnArgument) {
        HandOffToUpdater(seams);
        return {StartupPath::HandedOff, 0};
    }
    windows.CreateMainWindow();
    windows.CreateDialogs();
    DeleteFileForce(UpdaterCopyPath());
    return {StartupPath::Ran, windows.RunMessageLoop()};
}

} // namespace

StartupResult RunStartup(const QStringList& arguments, const Seams& seams, StartupWindows& windows)
{
    StartupResult result;
    try {
        TrimActionLog(seams);
        WriteActionLog(seams, kLogStarted);
        UpdateShared([](SharedSettings& s) { s.filingYear = QStringLiteral("114"); });
        result = mainSequence(arguments, seams, windows);
    } catch (const ProgramEnd& e) {
        result = {StartupPath::Ended, e.exitCode()};
    } catch (const Error& e) {
        seams.boxes->ShowApplicationError(e.message());
        result = {StartupPath::Ended, 1};
    } catch (const std::exception& e) {
        seams.boxes->ShowApplicationError(QString::fromLocal8Bit(e.what()));
        result = {StartupPath::Ended, 1};
    }
    try {
        WriteActionLog(seams, kLogEnded);
    } catch (const std::exception&) {
        // The log is not accessible: the end goes unrecorded.
    }
    return result;
}

} // namespace quillon
