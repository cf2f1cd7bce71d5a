#pragma once
// The start-up sequence, run by every start of the desktop program:
//   action log trimmed, "系統啟動." logged, filing year set;
//   installed libraries checked against Dlist.dat (a failure ends the program);
//   filing deadline, proxy settings (Upload.Ini), the application and its data modules;
//   working folder emptied, recreated and hidden; message table loaded and version-stamped;
//   then, unless the first argument is exactly "VurizizUvodove", the hand-off to the updater
//   and the end; otherwise the main window and its dialogs, the updater copy deleted, and the
//   message loop until the main window closes. "系統結束." is logged on every end.
//
// Windows are not made here: the GUI passes a StartupWindows that creates them, tests pass a
// fake, so the whole sequence runs headless.
#include <QString>
#include <QStringList>

namespace quillon {

struct Seams;

class StartupWindows {
public:
    virtual ~StartupWindows() = default;
    // Initialise the windowing application and give it its title.
    virtual void initApplication(const QString& title) { (void)title; }
    // The filing data module and the error-list report (created before the common services).
    virtual void createDataModules() {}
    // The main window, then the version dialog, the error list dialog, the wait dialog, the
    // print dialog, the print-progress dialog and the VAN prompt.
    virtual void createMainWindow() = 0;
    virtual void createDialogs() {}
    // Runs until the main window closes; returns the exit status.
    virtual int runMessageLoop() = 0;
};

enum class StartupPath { Ended, HandedOff, Ran };

struct StartupResult {
    StartupPath path = StartupPath::Ended;
    int exitCode = 1;
};

// `arguments` are the command-line arguments after the program's own name.
StartupResult runStartup(const QStringList& arguments, const Seams& seams, StartupWindows& windows);

} // namespace quillon
