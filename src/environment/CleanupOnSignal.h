#pragma once
// Working copies and page images hold a company's tax data in the clear. Each one is
// registered while it exists; when the program ends on SIGINT, SIGTERM or SIGHUP, or the
// desktop program quits, whatever is still registered is removed.
#include <QString>

class QCoreApplication;

namespace quillon {

// Registers a working file or a staging folder; returns a ticket for unregisterCleanup(), -1
// when the list is full (the entry is then only removed by its owner).
int registerCleanup(const QString& path);
// Registers a folder this run made for itself alone (private, under a fresh name): on a
// signal its files go with it, also one made a moment before it could be registered or one
// a library made there on its own.
int registerOwnFolderCleanup(const QString& path);
void unregisterCleanup(int ticket);

// Removes every registered entry now (a file is unlinked, an empty folder removed; links are
// never followed). Safe inside a signal handler.
void removeRegisteredFiles();

// The command-line tool: on SIGINT, SIGTERM or SIGHUP remove the registered entries and end
// with the signal (exit status 128 + signal).
void installCleanupOnSignal();

// The desktop program: the same on quitting. SIGINT, SIGTERM or SIGHUP end its event loops,
// so that it ends as at a normal quit; a second such signal ends it at once.
void installCleanupOnQuit(QCoreApplication& app);

} // namespace quillon
