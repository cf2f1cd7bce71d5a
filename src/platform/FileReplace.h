#pragma once
// The operating system's part of writing an output in one step.
#include <QString>

class QFile;

namespace quillon {

// Moves `from` onto `to` in one step, replacing whatever entry `to` names (a link is
// replaced, not followed).
bool replaceFile(const QString& from, const QString& to);
// Forces the open file's content onto the disk.
bool syncFile(QFile& file);
// What the entry at `path` is, without following a link (also with a trailing separator).
struct EntryFacts {
    bool exists = false;
    bool link = false;
    bool regular = false;
    bool folder = false;
    bool ownedByUser = false; // by the process's effective user
    unsigned mode = 0;        // the permission bits
    // A link to something that is there and is no plain file: a device, a FIFO, a folder, or
    // one of the process's own open files (/dev/stdout).
    bool linkToNonFile = false;
};
EntryFacts entryFacts(const QString& path);
// Gives the open file the permission bits `mode`.
bool setFileMode(QFile& file, unsigned mode);

} // namespace quillon
