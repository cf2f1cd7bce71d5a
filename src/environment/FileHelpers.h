#pragma once
// Small file and folder operations shared by every command. None of them reports a failure
// except by its result; the callers decide what a failure means.
#include "platform/FileAttributes.h"

#include <QString>

#include <chrono>

namespace quillon {

// If the file exists, clears its read-only state and deletes it; true only when it was deleted.
bool deleteFileForce(const QString& path);

// isReadOnly, clearReadOnly and setHidden come from platform/FileAttributes.h.

// Creates the folder and its missing parents; failures are ignored.
void forceFolder(const QString& path);

struct DeleteRetry {
    int retries = 5;
    std::chrono::milliseconds delay{1000};
};

// Deletes every file and sub-folder of `path` (depth first, read-only cleared first; a failed
// deletion is retried) and then the folder itself. Failures are silent.
void deleteFolderTree(const QString& path, DeleteRetry retry = {});

// Working copies hold a company's tax data in the clear: this keeps one to the user alone.
// Mode 0600 (on Windows an access list for the user alone). Folders: ensurePrivateFolder.
bool makePrivate(const QString& filePath);
// Copies `source` to `target` (replacing it) so that the copy is never readable by others,
// not even for a moment. False when the copy failed; a partial target is removed.
bool copyToPrivateFile(const QString& source, const QString& target);

// True when `path` is missing or a file this user may write: an output there can be replaced.
// False for a folder in its place or a file another program holds locked.
bool canReplaceFile(const QString& path);

} // namespace quillon
