/*
 * Reads a data file one line or fixed-length block at a time and hands each piece to the attached
 * record types. A load opens the file and repeats Next until the reader ends or a handler stops or
 * closes it. Next lets the loading event accept or refuse the line, counts it, then passes it to
 * Offer. Refused lines go to the loading-error collector, and accepted ones that no record type
 * takes go to the leaked collector. Records stored along the way share one delimited test, which
 * RunLoad marks pending before each load.
 */
#include "record/StructFile.h"

#include "platform/Error.h"
#include "record/EngineSettings.h"
#include "record/EngineText.h"
#include "record/LineReader.h"
#include "record/StructRecord.h"

namespace quillon {

TStructFile::TStructFile(QString name) : m_name(std::move(name)), m_reader(std::make_unique<LineReader>()) {}

TStructFile::~TStructFile()
{
    Close();
    for (TStructRecord* r : std::as_const(m_links)) r->DropStructFile();
    SetLeakedRecord(nullptr);
    SetLoadingErrorRecord(nullptr);
}

void TStructFile::SetDataFileName(const QString& path)
{
    if (path == m_dataFileName) return;
    if (Active()) Close();
    m_dataFileName = path;
}

void TStructFile::SetLeakedRecord(TStructRecord* record)
{
    if (record == m_leaked) return;
    if (m_leaked) m_leaked->RemoveCollectorOf(this);
    m_leaked = record;
    if (record) record->AddCollectorOf(this);
}

void TStructFile::SetLoadingErrorRecord(TStructRecord* record)
{
    if (record == m_loadingError) return;
    if (m_loadingError) m_loadingError->RemoveCollectorOf(this);
    m_loadingError = record;
    if (record) record->AddCollectorOf(this);
}

void TStructFile::Attach(TStructRecord* record)
{
    if (!m_links.contains(record)) m_links.append(record);
}

void TStructFile::Detach(TStructRecord* record) { m_links.removeAll(record); }

void TStructFile::ForgetCollector(TStructRecord* record)
{
    // One record may hold both roles, so each is tested on its own.
    if (m_leaked == record) SetLeakedRecord(nullptr);
    if (m_loadingError == record) SetLoadingErrorRecord(nullptr);
}

bool TStructFile::Active() const { return m_reader->isOpen(); }

QByteArray TStructFile::CurrentRecordBytes() const { return m_current.toByteArray(); }

void TStructFile::Open()
{
    if (Active()) Close();
    m_accepted = m_refused = 0;
    m_stopRequested = false;
    m_current = {};
    m_currentValid = false;
    m_reader->open(m_dataFileName);
}

void TStructFile::Close()
{
    m_reader->close();
    m_accepted = m_refused = 0;
    m_stopRequested = false;
    m_current = {};
    m_currentValid = false;
}

bool TStructFile::Eof() const { return m_reader->atEnd(); }

bool TStructFile::ReadOne(QByteArrayView& line)
{
    if (!Active() || m_reader->atEnd()) return false;
    line = m_fileReadMode == fmFixedLength ? m_reader->readFixed(m_fileRecordLength)
                                           : m_reader->readLine(LineBreakMode());
    return true;
}

void TStructFile::Next()
{
    QByteArrayView line;
    if (!ReadOne(line)) return;

    // Neither counter has moved yet, so after 3 accepted and 1 refused lines this is 5. Offer
    // later gets the same number, because exactly one counter has grown by then.
    const int lineNo = m_accepted + m_refused + 1;
    bool accept = true;
    bool stop = false;
    if (OnLoadingRecordWithBytes) {
        OnLoadingRecordWithBytes(*this, lineNo, line, accept, stop);
        // Close has zeroed the counters, so counting this line now would leave a closed file with
        // a nonzero count.
        if (!Active()) return; // the handler closed the file
    }
    // Runs before the stop check, so a line both refused and stopping the load is still collected.
    if (!accept && m_loadingError) m_loadingError->StoreRecord(lineNo, line, m_delimitedTest);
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
        Close();
        return;
    }
    Offer(m_accepted + m_refused, line);
}

void TStructFile::Offer(int lineNo, QByteArrayView line)
{
    // Refused lines reach this event too; only the record types are spared them.
    if (OnDataBytesScroll) {
        OnDataBytesScroll(*this, lineNo, line);
        if (!Active()) return;
    }
    if (!m_currentValid) return;
    // Stays true until a record type takes the line. The loop does not end there, so several
    // record types can store the same line.
    bool leaked = true;
    // A copy: a handler may attach or detach record types while the line is offered.
    const QList<TStructRecord*> links = m_links;
    for (TStructRecord* r : links) r->FetchData(lineNo, line, leaked, m_delimitedTest);
    if (leaked && m_leaked) m_leaked->StoreRecord(lineNo, line, m_delimitedTest);
}

bool TStructFile::RunLoad(int expectedLineCount, const TProgressEvent* progress)
{
    try {
        m_delimitedTest.MarkPending();
        if (Active()) Close();
        Open();
        if (progress && *progress) (*progress)(expectedLineCount, 0);
        int step = 0;
        while (Active() && !Eof()) {
            Next();
            // Steps run 1, 2, 3 after the initial 0, and the line that stops the load is counted
            // as well.
            if (progress && *progress) (*progress)(expectedLineCount, ++step);
        }
    } catch (const Error& e) {
        // Keeps the original message first and adds the file name after a CR.
        throw Error(e.message() + u'\r'
                    + engine::FormatMessage(u"批次載入資料檔:%s有誤", {m_dataFileName}));
    } catch (const std::exception& e) {
        throw Error(QString::fromLocal8Bit(e.what()) + u'\r'
                    + engine::FormatMessage(u"批次載入資料檔:%s有誤", {m_dataFileName}));
    }
    return true;
}

bool TStructFile::Execute() { return RunLoad(0, nullptr); }

bool TStructFile::Execute(int expectedLineCount, const TProgressEvent& progress)
{
    return RunLoad(expectedLineCount, &progress);
}

} // namespace quillon
