#pragma once
// Links of every kind the system has: symbolic links, and on Windows also junctions and
// other reparse points. Working and output folders never go through one.
#include <QFileInfo>
#include <QString>

namespace quillon {

// True when `path` itself is a link (its target is not looked at); false when it is missing.
bool isLink(const QString& path);
// The same for an entry already looked at (a folder's listing).
bool isLink(const QFileInfo& info);

} // namespace quillon
