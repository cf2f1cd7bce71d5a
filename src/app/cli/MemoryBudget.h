#pragma once
// How much memory the files of a batch that are verified at the same time may need together,
// so that --jobs N over large files stays near one file's peak instead of N of them. A file
// that needs more than the whole budget runs when nothing else is running: one file always can.
#include <QMutex>
#include <QString>
#include <QWaitCondition>

namespace quillon::cli {

class MemoryBudget {
public:
    explicit MemoryBudget(qint64 bytes);
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    // Waits until `need` fits beside what the running files took; a need of 0 never waits.
    void take(qint64 need);
    // Gives `need` back, and the memory freed with it to the system.
    void give(qint64 need);

    // Half of the memory the system has available, at most kCeiling; kCeiling when unknown.
    static qint64 ofSystem();
    // What verifying `file` needs at its peak, estimated from its size; 0 below kCountFrom.
    static qint64 needOf(const QString& file);
    // The same for a file of `size` bytes.
    static qint64 needOfSize(qint64 size);

    static constexpr qint64 kCeiling = qint64(256) << 20;
    // The size from which a file counts: fifteen jobs of smaller files stay below 25 MB.
    static constexpr qint64 kCountFrom = qint64(1) << 20;
    // A need from which the freed memory is handed back to the system after the file.
    static constexpr qint64 kTrimFrom = qint64(16) << 20;

private:
    const qint64 m_total;
    qint64 m_taken = 0;
    QMutex m_lock;
    QWaitCondition m_given;
};

} // namespace quillon::cli
