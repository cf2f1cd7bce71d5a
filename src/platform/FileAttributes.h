#pragma once
// The attributes a file keeps outside its bytes: read-only, hidden, and who may open it.
#include <QString>

namespace quillon {

// True when the file exists and cannot be written by its owner (read-only attribute).
bool isReadOnly(const QString& path);
// Removes only the read-only state of an existing read-only file.
void clearReadOnly(const QString& path);
// Makes a file or folder writable again (attributes normal), so it can be deleted; a link is
// never followed to its target.
void setNormal(const QString& path, bool folder);
// Marks a folder hidden where the system has such a mark (names are left as they are).
void setHidden(const QString& path);
// The file readable and writable by its owner only; false when that could not be done.
bool makeFilePrivate(const QString& path);

} // namespace quillon
