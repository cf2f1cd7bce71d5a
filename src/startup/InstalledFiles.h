#pragma once
// The installed-files check, first step of every start: a library planted beside the program
// is loaded with the user's rights the moment the program starts, so every library in the
// program folder must be on the list shipped with it ("Dlist.dat": one "name|CRC-32" line per
// library, the checksum optional). Unlisted libraries are deleted; a listed one with another
// checksum, or an unlisted one that cannot be deleted, stops the start.
//
// Libraries are what the platform loads: "*.dll" on Windows, shared objects ("*.so",
// "*.so.*") elsewhere.
#include <QString>
#include <QStringList>

namespace quillon {

class MessageBoxes;

inline const QString kInstalledListName = QStringLiteral("Dlist.dat");

// The file-name patterns of libraries on this platform.
QStringList libraryPatterns();

// True when nothing failed. Otherwise an error box names every offending library. A missing
// or unreadable list throws StreamError naming the file.
bool checkInstalledFiles(const QString& programFolder, const QString& listFile, MessageBoxes& boxes);

// The text of the error box for a report of "folder/name" CR LF lines.
QString installedFilesMessage(const QString& report);

} // namespace quillon
