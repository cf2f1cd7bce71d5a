#include "record/LineReader.h"

#include <algorithm>

#include "platform/Bytes.h"
#include "platform/Error.h"
#include "platform/FileTexts.h"
#include "platform/MessageFormat.h"

#include <QFileInfo>

#include <cstring>

namespace quillon {

namespace {
constexpr qsizetype kBlock = qsizetype(1) << 20;
}

bool LineReader::open(const QString& path)
{
    close();
    if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
    if (!m_file) m_file = std::make_unique<QFile>();
    m_file->setFileName(path);
    if (!m_file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw StreamError(cannotOpenFileText(path, PathInText::AfterColon));
    m_size = m_file->size();
    m_open = true;
    // A small file gets a small buffer: zeroing a whole block for a few lines would cost more
    // than reading them.
    const size_t want = size_t(std::clamp<qint64>(m_size + 1, 4096, kBlock));
    if (m_buf.size() != want) std::vector<char>(want).swap(m_buf);
    return true;
}

bool LineReader::open(const QByteArray& bytes)
{
    return open(bytes, 0, bytes.size());
}

bool LineReader::open(const QByteArray& bytes, qsizetype from, qsizetype to)
{
    close();
    // Never null, so the reader knows it reads memory even for no bytes.
    m_memory = bytes.isNull() ? QByteArray("") : bytes;
    from = std::clamp<qsizetype>(from, 0, m_memory.size());
    to = std::clamp<qsizetype>(to, from, m_memory.size());
    m_memoryFrom = from;
    m_size = m_read = to - from;
    m_end = qsizetype(m_size);
    m_open = true;
    return true;
}

void LineReader::close()
{
    if (m_file && m_file->isOpen()) m_file->close();
    m_memory = QByteArray();
    m_memoryFrom = 0;
    m_open = false;
    m_begin = m_end = 0;
    m_lfFrom = 0;
    m_lfAt = -1;
    m_pos = m_read = m_size = 0;
}

bool LineReader::fill()
{
    if (m_read >= m_size) return false;
    if (m_begin > 0) {
        const qsizetype keep = m_end - m_begin;
        if (keep) std::memmove(m_buf.data(), m_buf.data() + m_begin, size_t(keep));
        m_lfFrom -= m_begin;
        if (m_lfAt >= 0) m_lfAt -= m_begin;
        m_end = keep;
        m_begin = 0;
    }
    if (m_end == qsizetype(m_buf.size())) m_buf.resize(m_buf.size() * 2);
    const qint64 want = std::min<qint64>(qint64(m_buf.size()) - m_end, m_size - m_read);
    const qint64 got = m_file->read(m_buf.data() + m_end, want);
    if (got < 0) throw StreamError(m_file->errorString());
    if (got == 0) {
        // The file shrank since it was opened: its end is here.
        m_size = m_read;
        return false;
    }
    m_end += qsizetype(got);
    m_read += got;
    return true;
}

QByteArrayView LineReader::take(qsizetype length, qsizetype consumed)
{
    const QByteArrayView line(data() + m_begin, length);
    m_begin += consumed;
    m_pos += consumed;
    if (m_lfFrom < m_begin) m_lfFrom = m_begin;
    if (m_lfAt >= 0 && m_lfAt < m_begin) m_lfAt = -1;
    return line;
}

QByteArrayView LineReader::readLine(LineBreak mode)
{
    qsizetype crOff = 0; // no CR in the first crOff bytes of the line
    for (;;) {
        const char* buf = data();
        // Where the next LF is; each byte is scanned for it once.
        if (m_lfAt < 0 && m_lfFrom < m_end) {
            const void* lf = std::memchr(buf + m_lfFrom, '\n', size_t(m_end - m_lfFrom));
            if (lf) m_lfAt = static_cast<const char*>(lf) - buf;
            else m_lfFrom = m_end;
        }
        const qsizetype limit = m_lfAt >= 0 ? m_lfAt : m_end;
        if (mode == LineBreak::CrLf && m_begin + crOff < limit) {
            const qsizetype from = m_begin + crOff;
            const void* crp = std::memchr(buf + from, '\r', size_t(limit - from));
            if (crp) {
                const qsizetype cr = static_cast<const char*>(crp) - buf;
                if (cr + 1 < m_end) return take(cr - m_begin, cr + 1 - m_begin + (buf[cr + 1] == '\n'));
                // A CR at the end of the buffer: the next byte decides CR LF or a lone CR.
                crOff = cr - m_begin;
                if (!fill()) return take(crOff, crOff + 1);
                continue;
            }
            crOff = limit - m_begin;
        }
        if (m_lfAt >= 0) return take(m_lfAt - m_begin, m_lfAt + 1 - m_begin);
        if (!fill()) return take(m_end - m_begin, m_end - m_begin);
    }
}

QByteArrayView LineReader::readFixed(qsizetype size)
{
    for (;;) {
        const qsizetype avail = m_end - m_begin;
        if (size > 0 && avail >= size) return take(size, size);
        if (!fill()) return take(avail, avail);
    }
}

} // namespace quillon
