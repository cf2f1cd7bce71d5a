#pragma once
// Working files and folders made exclusively at the moment they are named, private to this
// user from their first moment, never through a link planted under the name.
#include <QString>

namespace quillon {

enum class NewFile { Created, Taken, Failed };

// Creates `path` as a new empty file only this user can open (mode 0600; on Windows a
// private access list). Taken when anything, a link included, already has the name.
NewFile createNewPrivateFile(const QString& path);

// Makes a new folder from `templatePath`, whose last six characters "XXXXXX" become a fresh
// name, private to this user (mode 0700; a private access list). Empty when none could be made.
QString makeFreshPrivateFolder(const QString& templatePath);

// Empties `path` for reuse when it still is a plain private file of this user's with one
// name; false (and unchanged) otherwise.
bool emptyOwnPrivateFile(const QString& path);

} // namespace quillon
