#pragma once
// Probes of a file's and a folder's accessibility, with the fixed messages the system shows
// for them. Folders are given with or without a trailing separator.
#include <QString>

namespace quillon {

class Clock;
class MessageBoxes;

// -3 missing, -2 exists but cannot be read, -1 readable but not writable (read-only or
// locked), 0 full access.
int testFileAccess(const QString& path);
// The text shown after the file name for a file code (empty for 0).
QString fileAccessMessage(int code);
// The probe; unless `silent`, a code other than 0 shows an error box: file name + message.
int checkFileAccess(const QString& fileName, const QString& path, bool silent, MessageBoxes& boxes);

// -4 missing, -3 neither a file nor a sub-folder can be made in it, -2 only a sub-folder,
// -1 only a file, 0 both. The probe's name is the local time "yyyyMMddhhmmss".
int testFolderAccess(const QString& folder, Clock& clock);
// -4 missing; -3 no file can be made, -2 a file can; +2 when a sub-folder can also be made
// and removed, -99 when that fails.
int testFolderWritable(const QString& folder, Clock& clock);
// The text shown after the folder path for a folder code (empty for 0).
QString folderAccessMessage(int code);
// Error box: folder path, its message, CR LF, file name, "存取失敗".
void showFolderAccessError(const QString& folder, const QString& fileName, int code, MessageBoxes& boxes);
QString folderAccessErrorText(const QString& folder, const QString& fileName, int code);

} // namespace quillon
