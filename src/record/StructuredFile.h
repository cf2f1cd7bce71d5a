#pragma once
// StructuredFile: reads a text file line by line and offers every line to the record types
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
#include <optional>

namespace quillon {

class RecordType;
class LineReader;

enum class ReadMode { Lines, FixedLength };

class StructuredFile {
public:
    // The owner's check of each line before it is offered. Accept starts true, Stop false.
    using LoadingRecordHandler =
        std::function<void(StructuredFile& Sender, int LineNo, QByteArrayView Bytes, bool& Accept, bool& Stop)>;
    // Notification of each line read (before it is offered to the record types).
    using DataBytesScrollHandler = std::function<void(StructuredFile& Sender, int LineNo, QByteArrayView Bytes)>;
    // Progress of Execute: called with (maximum, 0) before the first line and with
    // (maximum, n) after the n-th line; a GUI may process pending events in it.
    using ProgressHandler = std::function<void(int Maximum, int Step)>;

    explicit StructuredFile(QString name = {});
    ~StructuredFile(); // closes; clears the references of its record types and collectors
    StructuredFile(const StructuredFile&) = delete;
    StructuredFile& operator=(const StructuredFile&) = delete;

    const QString& name() const { return m_name; }

    // --- Properties --------------------------------------------------------------------
    const QString& dataFileName() const { return m_dataFileName; }
    // Closes the file first when the name changes while it is open.
    void setDataFileName(const QString& path);
    // Reads `bytes` instead of a file, in place: the record types the lines are offered to
    // keep what they store of them without a copy. `name` stands for the file in messages.
    // Setting a file name again goes back to reading files.
    void setDataBytes(const QByteArray& bytes, const QString& name);
    // Reads only the lines of [from, to) of `bytes`, which start and end at line breaks: one
    // part of a file loaded in parts. Lines are numbered from 1 within the part, and the
    // stores still hold on to the whole of `bytes`.
    void setDataBytes(const QByteArray& bytes, qsizetype from, qsizetype to, const QString& name);
    // Whether the bytes set are known to be valid UTF-8 (the caller checks them, or drops
    // what is loaded when they are not): then they are not checked again when read. Setting
    // bytes or a file name forgets it.
    void setDataValidUtf8(bool known) { m_dataValidUtf8 = known; }
    // Whether the lines the next loads offer are delimited, decided already (a part of a
    // file takes the decision of the file's first line); nullopt decides it with the first
    // line stored, as usual.
    void setDelimitedDecision(std::optional<bool> delimited) { m_delimitedDecision = delimited; }
    ReadMode fileReadMode() const { return m_fileReadMode; } // [fmReadLine]
    void setFileReadMode(ReadMode mode) { m_fileReadMode = mode; }
    // Record size in bytes under fmFixedLength; does not limit lines under fmReadLine.
    int fileRecordLength() const { return m_fileRecordLength; }
    void setFileRecordLength(int n) { m_fileRecordLength = n; }
    int minRecordLength() const { return m_minRecordLength; } // kept, unused
    void setMinRecordLength(int n) { m_minRecordLength = n; }
    RecordType* leakedRecord() const { return m_leaked; }
    void setLeakedRecord(RecordType* record);
    RecordType* loadingErrorRecord() const { return m_loadingError; }
    void setLoadingErrorRecord(RecordType* record);

    // --- Events ------------------------------------------------------------------------
    LoadingRecordHandler onLoadingRecordWithBytes;
    DataBytesScrollHandler onDataBytesScroll;

    // --- State -------------------------------------------------------------------------
    bool active() const;
    int count() const { return m_accepted; } // lines accepted so far
    QByteArray currentRecordBytes() const;   // the current line (until the next read)
    const QList<RecordType*>& linkRecord() const { return m_links; }
    // Lines read so far, accepted or refused: the number of the last line read.
    int linesRead() const { return m_accepted + m_refused; }

    // --- Operations --------------------------------------------------------------------
    // Opens DataFileName read-only. A missing file leaves it closed without an error;
    // a file that exists but cannot be opened throws StreamError.
    void open();
    void close(); // counts become 0; stored records are not touched
    // Loads the whole file. Any failure becomes an Error whose message is the failure's
    // message, CR, and "批次載入資料檔:<DataFileName>有誤". Returns true.
    bool execute();
    bool execute(int expectedLineCount, const ProgressHandler& progress);
    // Reads one line, runs the owner's check and offers it (errors propagate unchanged).
    void next();
    bool atEnd() const; // position reached the file size (also true when closed)

private:
    friend class RecordType;
    void attach(RecordType* record);
    void detach(RecordType* record);
    void forgetCollector(RecordType* record);
    bool readOne(QByteArrayView& line);
    void offer(int lineNo, QByteArrayView line);
    bool runLoad(int expectedLineCount, const ProgressHandler* progress);

    QString m_name;
    QString m_dataFileName;
    QByteArray m_dataBytes;                  // read instead of the file when not null
    qsizetype m_dataFrom = 0, m_dataTo = -1; // the part of them read; -1: to the end
    bool m_dataValidUtf8 = false;
    std::optional<bool> m_delimitedDecision;
    ReadMode m_fileReadMode = ReadMode::Lines;
    int m_fileRecordLength = 0;
    int m_minRecordLength = 0;
    RecordType* m_leaked = nullptr;
    RecordType* m_loadingError = nullptr;
    QList<RecordType*> m_links;

    DelimitedTest m_delimitedTest; // shared by every store of the lines this file offers
    std::unique_ptr<LineReader> m_reader;
    int m_accepted = 0;
    int m_refused = 0;
    bool m_stopRequested = false;
    bool m_currentValid = false;
    QByteArrayView m_current;
};

} // namespace quillon
