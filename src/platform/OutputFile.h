#pragma once
// The one way every output is written. The new content goes to a file created exclusively
// beside the destination (so nothing already there, a planted link included, is opened), and
// takes the destination's name in one step when it is whole. A link at the destination is
// replaced by the new file, never followed; a full disk or a failed write leaves the old
// destination as it was.
#include <QByteArrayView>
#include <QFile>
#include <QString>

namespace quillon {

class OutputFile {
public:
    enum class Access {
        Usual,     // as a new file of this user's (umask), or the mode of the regular file replaced
        OwnerOnly, // readable by its owner only from its first moment (decrypted text)
    };
    enum class Durability {
        Synced,   // on the disk before it takes the name
        Buffered, // a large ordinary output, left to the system like any copy
    };

    explicit OutputFile(QString destination, Access access = Access::Usual, Durability durability = Durability::Synced);
    // Discards the new file unless it was committed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the new file. False when no file can be made in the destination's folder, or
    // when the destination is something other than a file or a link (a device, a FIFO, ...).
    bool open();
    // The new file, open for writing after open().
    QFile& device() { return m_file; }
    bool write(QByteArrayView bytes);
    // Every byte written, then the new file in the destination's place. False on any failure;
    // the new file is then gone and the destination unchanged.
    bool commit();
    void discard();

    const QString& destination() const { return m_destination; }

private:
    QString m_destination;
    Access m_access;
    Durability m_durability;
    QFile m_file;
    int m_ticket = -1;
    bool m_failed = false;
};

// `bytes` as the whole new content of `destination`. False when anything failed; the old
// file is then unchanged.
bool writeOutputFile(const QString& destination, QByteArrayView bytes, OutputFile::Access access = OutputFile::Access::Usual);

// Moves a whole file written elsewhere in the destination's folder (a PDF its exporter named)
// into the destination's place in one step, as commit() does; the same destinations refused.
bool moveIntoPlace(const QString& written, const QString& destination);

// A clean-up on signals learns of each new file while it exists (the program installs it).
struct StagedFileWatch {
    int (*watch)(const QString& path) = nullptr;
    void (*unwatch)(int ticket) = nullptr;
};
void setStagedFileWatch(StagedFileWatch watch);

// The prefix of every new file before it takes its name, for clean-ups to recognise.
inline const QString kStagedFilePrefix = QStringLiteral(".quillon-new-");

} // namespace quillon
