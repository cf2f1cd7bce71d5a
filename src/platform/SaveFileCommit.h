#pragma once
// QSaveFile::commit() can report success after a buffered write failed (a full disk): the
// data is flushed and the device's error looked at first, and a file with a failed write is
// cancelled, so the old destination stays as it was.
#include <QSaveFile>

namespace quillon {

// True only when every byte reached the file and it replaced the destination.
inline bool commitSaveFile(QSaveFile& file)
{
    if (!file.isOpen()) return false;
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        file.commit(); // only discards the temporary file after cancelWriting()
        return false;
    }
    return file.commit();
}

// Writes `bytes` as the whole new content of `path`. False when anything failed; the old
// file is then unchanged.
inline bool saveWholeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return commitSaveFile(file);
}

} // namespace quillon
