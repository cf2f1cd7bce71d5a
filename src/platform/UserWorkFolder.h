#pragma once
// Where the command-line tool keeps its working files: a folder of the user's own on this
// machine, never beside a program tree that may be shared or read-only.
#include <QString>

namespace quillon {

// The folder, with '/' separators and a trailing one; it may not exist yet.
QString userWorkFolder();

} // namespace quillon
