#pragma once
// Buffered forward reading of a structured file: lines ended by CR LF, a lone LF or a lone
// CR (or only LF), and fixed-size records. Reads in large blocks, never a call per byte.
// A returned view is valid until the next read, open() or destruction; reading bytes held in
// memory, a view points into those bytes and stays valid as long as they do.
#include "record/EngineSettings.h"

#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <memory>
#include <vector>

namespace quillon {

class LineReader {
public:
    // False when the path names no file. Throws StreamError when it cannot be opened.
    bool open(const QString& path);
    // Reads `bytes` in place (no copy), or only [from, to) of them; always true.
    bool open(const QByteArray& bytes);
    bool open(const QByteArray& bytes, qsizetype from, qsizetype to);
    void close();
    bool isOpen() const { return m_open; }
    // The position reached the size the file had when it was opened.
    bool atEnd() const { return !isOpen() || m_pos >= m_size; }

    QByteArrayView readLine(LineBreak mode);
    // The next `size` bytes (fewer at the end); size < 1 reads the rest of the file.
    QByteArrayView readFixed(qsizetype size);

private:
    bool fill(); // false when the file has nothing more
    QByteArrayView take(qsizetype length, qsizetype consumed);

    const char* data() const { return m_memory.isNull() ? m_buf.data() : m_memory.constData() + m_memoryFrom; }

    // Made when a file is first read: reading bytes in memory (on any thread) makes no
    // QObject.
    std::unique_ptr<QFile> m_file;
    bool m_open = false;
    QByteArray m_memory; // the bytes read in place; null when reading a file
    qsizetype m_memoryFrom = 0;
    std::vector<char> m_buf;
    qsizetype m_begin = 0;  // first unconsumed byte in m_buf
    qsizetype m_end = 0;    // end of the valid bytes in m_buf
    qsizetype m_lfFrom = 0; // no LF in [m_begin, m_lfFrom) (buffer index)
    qsizetype m_lfAt = -1;  // buffer index of the next LF when known
    qint64 m_pos = 0;       // file position of m_begin
    qint64 m_read = 0;      // bytes read from the file so far
    qint64 m_size = 0;      // file size at opening
};

} // namespace quillon
