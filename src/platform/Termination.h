#pragma once
// The end of the program from outside: SIGINT, SIGTERM and SIGHUP, or on Windows ^C,
// Ctrl-Break, the console window closed, logging off and shutting down. A clean-up runs, then
// the program ends as the system ends it (status 128 + the signal; on Windows the system's
// status for an interrupted program).
#include <QByteArray>
#include <QString>

class QCoreApplication;

namespace quillon {

// Must be safe inside a signal handler: no allocation, no lock (Windows calls it on a thread
// of its own).
using TerminationCleanup = void (*)();

// Installs `cleanup` once; a signal ignored by whoever started the program stays ignored,
// and a handler installed before gets its turn after it.
void installTerminationCleanup(TerminationCleanup cleanup);

// The desktop program: the first signal asks every event loop of `app` to end, the way a
// normal quit goes; a second one, should the loop not come round, ends the program with the
// clean-up at once. After installTerminationCleanup(). Windows sends a program without a
// console no such event: its session's end comes as a normal quit.
void installQuitOnTermination(QCoreApplication& app);

// The form in which a path is kept for removal at termination (at most a few kilobytes).
QByteArray encodeForRemoval(const QString& path);
// Removes the file or empty folder kept as `encoded` (a link, never its target); with
// `ownFolder` the files directly inside it go first. Safe inside a signal handler.
void removeForTermination(const char* encoded, bool ownFolder);

} // namespace quillon
