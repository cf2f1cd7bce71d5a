#pragma once
// A working copy of a filing in E/Temp/, or in the folder there of the thread that makes it
// (ThreadWorkingFolder): created exclusively at the moment it is named (mode 0600 from its
// first moment, a name already taken, by another run too, is skipped), registered for removal
// on a signal, and deleted with the object. A run deletes only the files it created itself.
#include <QString>

namespace quillon {

class WorkingFile {
public:
    // Creates E/Temp/ + prefix + digits, empty. Throws IoError naming the folder when the
    // working folder is unsafe or no file can be made in it.
    explicit WorkingFile(const QString& prefix);
    ~WorkingFile();
    WorkingFile(const WorkingFile&) = delete;
    WorkingFile& operator=(const WorkingFile&) = delete;

    const QString& path() const { return m_path; }

    // Replaces the content with `source`'s. Throws IoError naming the file that could not be
    // read or written (a full disk included).
    void copyFrom(const QString& source);

    // Deletes the file now (also done by the destructor).
    void remove();

private:
    QString m_path;
    int m_ticket = -1;
};

// E/Temp/ (below the working root when one is set), made and checked private once per run.
// Throws IoError naming the folder when it is unsafe or cannot be made.
QString workingTempFolder();

// The prefix of every working copy; stale ones are recognised by it.
inline const QString kWorkingCopyPrefix = QStringLiteral("ORVC");

// Deletes this user's working copies, thread folders and staging folders in E/Temp/ and the
// export staging folder last changed more than `maxAgeSeconds` ago: the leftovers of a run
// that was killed.
void removeStaleWorkingFiles(qint64 maxAgeSeconds = 24 * 60 * 60);

} // namespace quillon
