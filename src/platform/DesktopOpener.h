#pragma once
// "open" of the desktop: a document or address handed to the program the user chose for it.
#include <QString>

namespace quillon {

// Starts the opener without waiting, with `fileOrAddress` as one argument (never a command
// line); false when it could not be started.
bool openWithDesktop(const QString& fileOrAddress);

} // namespace quillon
