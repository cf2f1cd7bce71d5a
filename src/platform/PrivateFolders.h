#pragma once
// The operating system's side of a working folder private to this user.
#include <QString>

namespace quillon {

// Creates `folder` (its missing parents too; the last level private), or narrows an own
// folder that is open to others. Quiet: the caller checks the result with folderProblem().
void createPrivateFolder(const QString& folder);

// What makes a folder the user's alone, in the user's words: the mode on Linux, the access
// list on Windows (a Windows user knows no mode 0700).
QString privateFolderRule();

// Empty when `folder` is a real folder (no link, no junction) of this user's alone, the
// reason otherwise ("missing", "a link", "not a folder", "owned by another user", "open to
// other users").
QString folderProblem(const QString& folder);

} // namespace quillon
