#pragma once
// Working folders hold tax data in the clear and may sit below a folder other users can
// write (an unpacked tree in /tmp, a shared install). Before use, each is made or checked to
// be a real folder (not a link), owned by this user, mode 0700.
#include <QString>

namespace quillon {

// Creates `folder` (its missing parents too; the last level mode 0700) or checks the one
// there; a folder of this user's with a wider mode is narrowed to 0700. Throws IoError naming
// the folder when it cannot be created ("無法產生目錄:<folder>") or fails the check. Returns the
// folder with a trailing separator.
QString ensurePrivateFolder(const QString& folder);

// The check alone: empty when `folder` passes, the reason otherwise.
QString privateFolderProblem(const QString& folder);

// The text of a folder that fails the check.
QString unsafeFolderText(const QString& folder);

} // namespace quillon
