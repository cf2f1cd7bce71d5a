/*
 * Pulls lines one at a time from a file or from bytes in memory, and passes each through the
 * owner's check, the scroll notification and then the linked record types. open() resets the
 * counts and picks the source, next() handles a single line, and the load loop repeats next()
 * until the end or a stop. Handlers run in the middle of this and may close the file, so the open
 * state is tested again after each of them. Accepted and refused lines are counted apart, and
 * their sum is the line number.
 */
#include "record/StructuredFile.h"

#include <algorithm>

#include "platform/Bytes.h"
#include "platform/Error.h"
#include "platform/MessageFormat.h"
#include "record/EngineSettings.h"
#include "record/LineReader.h"
#include "record/RecordType.h"

namespace quillon {

StructuredFile::StructuredFile(QString name) : m_name(std::move(name)), m_reader(std::make_unique<LineReader>()) {}

StructuredFile::~StructuredFile()
{
    close();
    for (RecordType* r : std::as_const(m_links)) r->dropStructFile();
    setLeakedRecord(nullptr);
    setLoadingErrorRecord(nullptr);
}

void StructuredFile::setDataFileName(const QString& path)
{
    // The same name is a no-op only while no bytes are set; otherwise it still has to drop them to
    // go back to reading the file.
    if (path == m_dataFileName && m_dataBytes.isNull()) return;
    if (active()) close();
    m_dataFileName = path;
    m_dataBytes = QByteArray();
    m_dataValidUtf8 = false;
}

void StructuredFile::setDataBytes(const QByteArray& bytes, const QString& name)
{
    setDataBytes(bytes, 0, -1, name);
}

void StructuredFile::setDataBytes(const QByteArray& bytes, qsizetype from, qsizetype to, const QString& name)
{
    if (active()) close();
    m_dataFileName = name;
    // open() takes a null array to mean "read the file", so null input is turned into an empty,
    // non-null one, which reads as no lines.
    m_dataBytes = bytes.isNull() ? QByteArray("") : bytes;
    m_dataFrom = from;
    m_dataTo = to;
    m_dataValidUtf8 = false;
}

void StructuredFile::setLeakedRecord(RecordType* record)
{
    if (record == m_leaked) return;
    if (m_leaked) m_leaked->removeCollectorOf(this);
    m_leaked = record;
    if (record) record->addCollectorOf(this);
}

void StructuredFile::setLoadingErrorRecord(RecordType* record)
{
    if (record == m_loadingError) return;
    if (m_loadingError) m_loadingError->removeCollectorOf(this);
    m_loadingError = record;
    if (record) record->addCollectorOf(this);
}

void StructuredFile::attach(RecordType* record)
{
    if (!m_links.contains(record)) m_links.append(record);
}

void StructuredFile::detach(RecordType* record)
{
    m_links.removeAll(record);
}

void StructuredFile::forgetCollector(RecordType* record)
{
    // One record type may fill both roles, so both are tested.
    if (m_leaked == record) setLeakedRecord(nullptr);
    if (m_loadingError == record) setLoadingErrorRecord(nullptr);
}

bool StructuredFile::active() const
{
    return m_reader->isOpen();
}

QByteArray StructuredFile::currentRecordBytes() const
{
    return m_current.toByteArray();
}

void StructuredFile::open()
{
    if (active()) close();
    m_accepted = m_refused = 0;
    m_stopRequested = false;
    m_current = {};
    m_currentValid = false;
    if (m_dataBytes.isNull()) {
        m_reader->open(m_dataFileName);
        return;
    }
    // Limits outside the bytes are pulled in: with 100 bytes, [40, 250) reads [40, 100), and a
    // start of 120 gives an empty part. Clamping the start to the end already limited keeps the
    // slice below within bounds.
    const qsizetype to = m_dataTo < 0 ? m_dataBytes.size() : std::min(m_dataTo, m_dataBytes.size());
    const qsizetype from = std::clamp<qsizetype>(m_dataFrom, 0, to);
    m_reader->open(m_dataBytes, from, to);
    // What the record types store of these lines points into the bytes; bytes that are
    // valid UTF-8 as a whole need no look for broken sequences line by line.
    const QByteArrayView part = QByteArrayView(m_dataBytes).sliced(from, to - from);
    const QByteArrayView valid = m_dataValidUtf8 || isValidUtf8OnCores(part) ? part : QByteArrayView();
    // Only the record types linked or collecting at this moment are lent the bytes.
    for (RecordType* r : std::as_const(m_links)) r->m_store->lend(m_dataBytes, valid);
    if (m_leaked) m_leaked->m_store->lend(m_dataBytes, valid);
    if (m_loadingError) m_loadingError->m_store->lend(m_dataBytes, valid);
}

void StructuredFile::close()
{
    m_reader->close();
    m_accepted = m_refused = 0;
    m_stopRequested = false;
    m_current = {};
    m_currentValid = false;
}

bool StructuredFile::atEnd() const
{
    return m_reader->atEnd();
}

bool StructuredFile::readOne(QByteArrayView& line)
{
    if (!active() || m_reader->atEnd()) return false;
    line =
        m_fileReadMode == ReadMode::FixedLength ? m_reader->readFixed(m_fileRecordLength) : m_reader->readLine(lineBreakMode());
    return true;
}

void StructuredFile::next()
{
    QByteArrayView line;
    if (!readOne(line)) return;

    // Taken before either count goes up: after 3 accepted and 1 refused lines this is number 5,
    // the same number offer() gets once the line is counted.
    const int lineNo = m_accepted + m_refused + 1;
    bool accept = true;
    bool stop = false;
    if (onLoadingRecordWithBytes) {
        onLoadingRecordWithBytes(*this, lineNo, line, accept, stop);
        if (!active()) return; // the handler closed the file
    }
    // Stored before the stop is acted on, so a line that is both refused and asks for the stop
    // still reaches the collector.
    if (!accept && m_loadingError) m_loadingError->storeRecord(lineNo, line, m_delimitedTest);
    if (stop) m_stopRequested = true;
    m_currentValid = accept;
    if (accept) {
        m_current = line;
        ++m_accepted;
    } else {
        ++m_refused;
    }
    if (m_stopRequested) {
        // The line that asked for the stop is offered to nobody.
        close();
        return;
    }
    offer(m_accepted + m_refused, line);
}

void StructuredFile::offer(int lineNo, QByteArrayView line)
{
    if (onDataBytesScroll) {
        onDataBytesScroll(*this, lineNo, line);
        if (!active()) return;
    }
    // A refused line has been announced to the scroll handler but goes no further.
    if (!m_currentValid) return;
    bool leaked = true;
    // A copy: a handler may attach or detach record types while the line is offered.
    const QList<RecordType*> links = m_links;
    // Every linked record type is offered the line, even after another has taken it; the collector
    // gets it only if none cleared the flag.
    for (RecordType* r : links) r->fetchData(lineNo, line, leaked, m_delimitedTest);
    if (leaked && m_leaked) m_leaked->storeRecord(lineNo, line, m_delimitedTest);
}

bool StructuredFile::runLoad(int expectedLineCount, const ProgressHandler* progress)
{
    try {
        // Set before the first line is read, since the stores of all record types share this one
        // test during the load.
        if (m_delimitedDecision) m_delimitedTest.decideAs(*m_delimitedDecision);
        else m_delimitedTest.markPending();
        if (active()) close();
        open();
        if (progress && *progress) (*progress)(expectedLineCount, 0);
        int step = 0;
        // A stop, or a handler closing the file, ends the loop through active(); that still counts
        // as success.
        while (active() && !atEnd()) {
            next();
            if (progress && *progress) (*progress)(expectedLineCount, ++step);
        }
    } catch (const Error& e) {
        throw Error(e.message() + u'\r' + formatMessage(u"批次載入資料檔:%s有誤", {m_dataFileName}));
    }
    return true;
}

bool StructuredFile::execute()
{
    return runLoad(0, nullptr);
}

bool StructuredFile::execute(int expectedLineCount, const ProgressHandler& progress)
{
    return runLoad(expectedLineCount, &progress);
}

} // namespace quillon
