#pragma once
// Copying a file's bytes into a working file of our own that exists already.
#include <QString>

namespace quillon {

enum class CopyResult { Done, CannotRead, CannotWrite };

// Replaces the content of `target` (an existing private file of this user's, opened without
// following a link and without creating) with the bytes of `source`. On a failure `target`
// is left empty. A full disk shows as CannotWrite.
CopyResult copyIntoOwnFile(const QString& source, const QString& target);

} // namespace quillon
