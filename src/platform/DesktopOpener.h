#pragma once
// "open" of the desktop: a document or address handed to the program the user chose for it.
#include <QString>

namespace quillon {

// Starts the opener without waiting, with `fileOrAddress` as one argument (never a command
// line); false when it could not be started.
bool openWithDesktop(const QString& fileOrAddress);

// Hands `fileOrAddress` (a path or an address) to the program the user chose for it and says
// whether one took it: on Windows the shell's own answer (false when no program is registered
// for the file's type or the file is missing); elsewhere the opener's exit status, waited for
// up to `waitMs` while the caller's windows keep painting (an opener still running then has
// found its program and counts as success).
bool openWithDesktopAndTell(const QString& fileOrAddress, int waitMs);

} // namespace quillon
