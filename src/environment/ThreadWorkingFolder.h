#pragma once
// A private sub-folder of E/Temp/ for the working copies made on one thread, so that the
// jobs of a batch never queue on one folder's lock to create and delete their files. While
// the object lives, a WorkingFile made on its thread is created in its folder. The folder is
// made when the thread first asks for it (a batch of plain filings makes none), with a fresh
// name, exclusively, mode 0700, inside the checked E/Temp/; it is registered for removal on
// a signal, with whatever it holds, and removed with the object.
#include <QString>

#include <optional>

namespace quillon {

class ThreadWorkingFolder {
public:
    // Never throws: without a folder of its own the thread uses E/Temp/ itself.
    ThreadWorkingFolder();
    ~ThreadWorkingFolder();
    ThreadWorkingFolder(const ThreadWorkingFolder&) = delete;
    ThreadWorkingFolder& operator=(const ThreadWorkingFolder&) = delete;

    // The folder of the calling thread with a trailing separator, made at the first call;
    // empty when it has none.
    static QString current();

    // An emptied working copy of the calling thread's, kept for its next one so that a batch
    // does not create and delete a file in the folder for every filing: its path and its
    // clean-up ticket. The folder removes it at its end (and a signal with the rest).
    struct Spare {
        QString path;
        int ticket = -1;
    };
    // The kept copy whose name starts with `prefix`, if any; it is no longer kept.
    static std::optional<Spare> takeSpare(const QString& prefix);
    // Keeps `spare` (empty, private, in this thread's folder). False when the thread has no
    // folder or keeps one already: the caller removes it then.
    static bool keepSpare(const Spare& spare);

private:
    void make();

    QString m_path;
    bool m_tried = false; // make() ran
    int m_ticket = -1;
    ThreadWorkingFolder* m_outer = nullptr;
    std::optional<Spare> m_spare;
};

// The name of every such folder starts with this; stale ones are recognised by it.
inline const QString kThreadFolderPrefix = QStringLiteral("ORVCjob-");

} // namespace quillon
