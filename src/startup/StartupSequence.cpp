/*
 * Runs the program from its first log entry to its exit status. The outer function writes the log
 * and turns exceptions into a result; the inner one checks the libraries, prepares settings and
 * the working folder, then either hands off to the updater or opens the windows and runs the
 * message loop. Its order matters, as later steps use the folder and settings made by earlier
 * ones.
 */
#include "startup/StartupSequence.h"

#include "environment/ActionLog.h"
#include "environment/CommonServices.h"
#include "environment/FileHelpers.h"
#include "environment/FolderLayout.h"
#include "environment/PrivateFolder.h"
#include "environment/ProgramEnd.h"
#include "environment/SharedSettings.h"
#include "platform/Error.h"
#include "platform/FileReplace.h"
#include "platform/Seams.h"
#include "startup/InstalledFiles.h"
#include "startup/StartupSettings.h"
#include "startup/SystemSettings.h"
#include "startup/UpdaterHandOff.h"

#include <QDir>

namespace quillon {
namespace {

StartupResult mainSequence(const QStringList& arguments, const Seams& seams, StartupWindows& windows)
{
    const FolderLayout f = folders();
    QString program = QDir::cleanPath(f.programFolder());
    // The list path is joined by plain concatenation, so it needs the folder with its trailing
    // "/", which cleanPath has removed from `program`.
    if (!checkInstalledFiles(program, f.programFolder() + kInstalledListName, *seams.boxes))
        throw ProgramEnd(QStringLiteral("installed files"));
    updateShared([](SharedSettings& s) { s.filingDeadline = QStringLiteral("1150601"); });
    prepareProxySettings(seams);
    windows.initApplication(kApplicationTitle);
    windows.createDataModules();
    CommonServices& com = dmTAXCom();
    com.messages.clear();
    com.versionInfo.loaded();

    const QString working = f.workingFolder();
    // A link in the working folder's place is refused at once: nothing is removed, made or
    // written through it. The folder made anew is checked as every working folder is.
    if (entryFacts(working).link) throw IoError(unsafeFolderText(QDir::cleanPath(working)));
    // Whatever an earlier run left here is lost on each start, including the one that hands off.
    deleteFolderTree(working);
    ensurePrivateFolder(working);
    setHidden(working);
    initSystemSettings(seams, com);

    // value(0) gives an empty text when there are no arguments, so a plain start takes the updater
    // path and returns before any main window exists. Only a start carrying the return argument
    // goes on, having repeated all the steps above.
    if (arguments.value(0) != kUpdaterReturnArgument) {
        handOffToUpdater(seams);
        return {StartupPath::HandedOff, 0};
    }
    windows.createMainWindow();
    windows.createDialogs();
    deleteFileForce(updaterCopyPath());
    return {StartupPath::Ran, windows.runMessageLoop()};
}

} // namespace

StartupResult runStartup(const QStringList& arguments, const Seams& seams, StartupWindows& windows)
{
    StartupResult result;
    try {
        // Inside the try, so an exception from the log stops the start here, whereas at the end it
        // is ignored.
        trimActionLog(seams);
        writeActionLog(seams, kLogStarted);
        updateShared([](SharedSettings& s) { s.filingYear = QStringLiteral("114"); });
        result = mainSequence(arguments, seams, windows);
    } catch (const ProgramEnd& e) {
        // No box is shown here; the exception's own exit code is passed on.
        result = {StartupPath::Ended, e.exitCode()};
    } catch (const Error& e) {
        seams.boxes->showApplicationError(e.message());
        result = {StartupPath::Ended, 1};
    } catch (const std::exception& e) {
        seams.boxes->showApplicationError(QString::fromLocal8Bit(e.what()));
        result = {StartupPath::Ended, 1};
    }
    // A separate try keeps the result already reached when the last log entry fails.
    try {
        writeActionLog(seams, kLogEnded);
    } catch (const std::exception&) {
        // The log is not accessible: the end goes unrecorded.
    }
    return result;
}

} // namespace quillon
