#pragma once
// The running executable's own file, from the system (not argv[0], not the current folder),
// also before the application object exists.
#include <QString>

namespace quillon {

// The full path with '/' separators; empty when the system does not tell.
QString systemExecutablePath();

// The file name of the program `base`: "Quillon.exe" on Windows, "Quillon" elsewhere.
QString executableName(const QString& base);

} // namespace quillon
