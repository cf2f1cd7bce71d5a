#pragma once
// A library the program loads while it runs (the command-line tool's painting library).
#include <QString>

namespace quillon {

// Loads the library at the full path `path`, by that path alone, with all its entries
// resolved now. Null, with the system's reason in `error`, when it cannot be loaded.
void* loadModule(const QString& path, QString* error);
// Loads the library of file name `name` from where the system's loader finds the libraries
// the program is linked with (the one the tool links by name but loads when needed).
void* loadLinkedLibrary(const QString& name, QString* error);
// The entry `name` of a loaded library; null when it has none.
void* moduleEntry(void* module, const char* name);
void unloadModule(void* module);

} // namespace quillon
