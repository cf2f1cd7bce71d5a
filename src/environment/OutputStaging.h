#pragma once
// The command-line tool stages what it writes beside its output: a private folder of page
// pictures for a PDF, a new file not yet named. A run killed outright leaves them there, and
// no later run of another kind would look for them in a folder of the user's choosing.
#include <QString>

namespace quillon {

// The start of every staging entry's name beside an output.
inline const QString kOutputStagingPrefix = QStringLiteral(".quillon-");

// Removes from `folder` (not below it) this user's staging entries last changed more than
// `maxAgeSeconds` ago: folders only when they are real folders closed to others, files only
// when they are regular files. Links and anything of another user's are left alone.
void removeStaleOutputStaging(const QString& folder, qint64 maxAgeSeconds = 24 * 60 * 60);

} // namespace quillon
