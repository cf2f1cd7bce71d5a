#pragma once
// The libraries beside quillon-cli that only some commands need (painting, the service):
// each is loaded by its full path in the executable's own folder, never through a library
// search path, and kept to the end of the process with what it holds.
#include <QString>

namespace quillon::cli {

// Where the library `fileName` is looked for; empty when the executable's folder is unknown.
QString programModulePath(const char* fileName);

// Loads it and gives the address of its entry function `symbol`; nullptr, told in one line
// on standard error ("cannot <doing>: ..."), when it is missing, cannot be loaded or has no
// such entry. `missing` says what needs it ("serve needs it"), for a missing one.
void* loadProgramModule(const char* fileName, const char* symbol, const QString& doing, const QString& missing);

} // namespace quillon::cli
