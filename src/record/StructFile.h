#pragma once
// TStructFile: reads a text file line by line and offers every line to the record types
// attached to it. Lines no record type takes go to LeakedRecord; lines the owner's loading
// check refuses go to LoadingErrorRecord.
//
// Lines end at CR LF, at a lone LF and at a lone CR (the same breaks as the format check);
// the last line is read whole even without a final break, and the end of the file is
// reached when the position reaches the file's size. Reading is forward only.
#include "record/EngineSettings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace quillon {

class TStructRecord;
class LineReader;

enum TFileMode { fmReadLine, fmFixedLength };

class TStructFile {
public:
    // The owner's check of each line before it is offered. Accept starts true, Stop false.
    using TLoadingRecordWithBytesEvent = std::function<void(
        TStructFile& Sender, int LineNo, QByteArrayView Bytes, bool& Accept, bool& Stop)>;
    // Notification of each line read (before it is offered to the record types).
    using TDataBytesScrollEvent =
        std::function<void(TStructFile& Sender, int LineNo, QByteArrayView Bytes)>;
    // Progress of Execute: called with (maximum, 0) before the first line and with
    // (maximum, n) after the n-th line; a GUI may process pending events in it.
    using TProgressEvent = std::function<void(int Maximum, int Step)>;

    explicit TStructFile(QString name = {});
    ~TStructFile(); // closes; clears the references of its record types and collectors
    TStructFile(const TStructFile&) = delete;
    TStructFile& operator=(const TStructFile&) = delete;

    const QString& Name() const { return m_name; }

    // --- Properties --------------------------------------------------------------------
    const QString& DataFileName() const { return m_dataFileName; }
    // Closes the file first when the name changes while it is open.
    void SetDataFileName(const QString& path);
    TFileMode FileReadMode() const { return m_fileReadMode; }         // [fmReadLine]
    void SetFileReadMode(TFileMode mode) { m_fileReadMode = mode; }
    // Record size in bytes under fmFixedLength; does not limit lines under fmReadLine.
    int FileRecordLength() const { return m_fileRecordLength; }
    void SetFileRecordLength(int n) { m_fileRecordLength = n; }
    int MinRecordLength() const { return m_minRecordLength; }        // kept, unused
    void SetMinRecordLength(int n) { m_minRecordLength = n; }
    TStructRecord* LeakedRecord() const { return m_leaked; }
    void SetLeakedRecord(TStructRecord* record);
    TStructRecord* LoadingErrorRecord() const { return m_loadingError; }
    void SetLoadingErrorRecord(TStructRecord* record);

    // --- Events ------------------------------------------------------------------------
    TLoadingRecordWithBytesEvent OnLoadingRecordWithBytes;
    TDataBytesScrollEvent OnDataBytesScroll;

    // --- State -------------------------------------------------------------------------
    bool Active() const;
    int Count() const { return m_accepted; }          // lines accepted so far
    QByteArray CurrentRecordBytes() const;            // the current line (until the next read)
    const QList<TStructRecord*>& LinkRecord() const { return m_links; }
    // Lines read so far, accepted or refused: the number of the last line read.
    int LinesRead() const { return m_accepted + m_refused; }

    // --- Operations --------------------------------------------------------------------
    // Opens DataFileName read-only. A missing file leaves it closed without an error;
    // a file that exists but cannot be opened throws StreamError.
    void Open();
    void Close(); // counts become 0; stored records are not touched
    // Loads the whole file. Any failure becomes an Error whose message is the failure's
    // message, CR, and "批次載入資料檔:<DataFileName>有誤". Returns true.
    bool Execute();
    bool Execute(int expectedLineCount, const TProgressEvent& progress);
    // Reads one line, runs the owner's check and offers it (errors propagate unchanged).
    void Next();
    bool Eof() const; // position reached the file size (also true when closed)

private:
    friend class TStructRecord;
    void Attach(TStructRecord* record);
    void Detach(TStructRecord* record);
    void ForgetCollector(TStructRecord* record);
    bool ReadOne(QByteArrayView& line);
    void Offer(int lineNo, QByteArrayView line);
    bool RunLoad(int expectedLineCount, const TProgressEvent* progress);

    QString m_name;
    QString m_dataFileName;
    TFileMode m_fileReadMode = fmReadLine;
    int m_fileRecordLength = 0;
    int m_minRecordLength = 0;
    TStructRecord* m_leaked = nullptr;
    TStructRecord* m_loadingError = nullptr;
    QList<TStructRecord*> m_links;

    DelimitedTest m_delimitedTest; // shared by every store of the lines this file offers
    std::unique_ptr<LineReader> m_reader;
    int m_accepted = 0;
    int m_refused = 0;
    bool m_stopRequested = false;
    bool m_currentValid = false;
    QByteArrayView m_current;
};

} // namespace quillon
