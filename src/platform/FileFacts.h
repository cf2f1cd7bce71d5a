#pragma once
// What the command-line tool asks about a path it was given, the name's target looked at
// (a link followed, as opening it would).
#include <QString>

namespace quillon {

struct FileFacts {
    bool found = false;
    bool folder = false;
    bool regular = false;        // a plain file (no device, pipe or socket)
    qint64 size = -1;            // of a plain file
    QString problem;             // why it could not be looked at, when not found
};

FileFacts factsOf(const QString& path);

// True when nobody but its owner may read the file (mode 0600 or narrower; on Windows a list
// that lets in no other user).
bool ownerOnly(const QString& path);
// The command that makes the file at `path` its owner's alone, as the user types it.
QString makeOwnerOnlyCommand(const QString& path);

// True when both names reach the same file (a hard link, a link or another spelling).
bool isSameFile(const QString& a, const QString& b);

// Empty when the file opens for reading without waiting (a pipe swapped in meanwhile is
// not waited for), the system's reason otherwise.
QString openForReadingProblem(const QString& path);

} // namespace quillon
