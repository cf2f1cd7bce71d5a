#pragma once
// RecordType: one record type of a structured file. It holds the layout (the fields of
// its field-definition text), the records of that kind stored so far, a cursor over them,
// and the events through which its owner decides which lines belong to it.
//
// Use: construct, set the properties, call loaded() (the layout loading), then attach it
// to a StructuredFile with setStructFile() or store lines yourself with fetchData().
#include "record/EngineSettings.h"
#include "record/Field.h"
#include "record/FieldDefinition.h"
#include "record/RecordStore.h"
#include "record/RecordView.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace quillon {

class StructuredFile;

class RecordType {
public:
    // Offered a line by the structured file; set Accept to take it (it starts false).
    using FetchBytesHandler = std::function<void(RecordType& Sender, int LineNo, QByteArrayView Bytes, bool& Accept)>;
    // Before a record is stored; the handler may replace the bytes.
    using BeforeAddHandler = std::function<void(RecordType& Sender, QByteArray& Bytes)>;
    // After a cursor move that loaded a record; the stored bytes of that record.
    using ScrollBytesHandler = std::function<void(RecordType& Sender, QByteArrayView Bytes)>;

    explicit RecordType(QString name = {});
    ~RecordType(); // detaches from its structured file
    RecordType(const RecordType&) = delete;
    RecordType& operator=(const RecordType&) = delete;

    const QString& name() const { return m_name; }

    // --- Properties kept with the component --------------------------------------------
    const QStringList& fieldDefineText() const { return m_defineText; }
    void setFieldDefineText(const QStringList& lines) { m_defineText = lines; }
    // Convenience: the text split at CR LF, LF or CR.
    void setFieldDefineText(const QString& text);

    // Named in the not-opened message; never read at run time.
    const QString& fieldFileName() const { return m_fieldFileName; }
    void setFieldFileName(const QString& path) { m_fieldFileName = path; }

    StructuredFile* structFile() const { return m_structFile; }
    // Detaches from the previous file and appends to the new file's linkRecord (once).
    void setStructFile(StructuredFile* file);

    // Key field names separated by ";" (parsed by loaded()).
    const QString& unique() const { return m_unique; }
    void setUnique(const QString& names) { m_unique = names; }

    bool addReferenceLineNo() const { return m_addReferenceLineNo; } // [on]
    void setAddReferenceLineNo(bool on) { m_addReferenceLineNo = on; }
    bool loadDataFromDFS() const { return m_loadDataFromDFS; } // [on]
    void setLoadDataFromDFS(bool on) { m_loadDataFromDFS = on; }
    // [on] Off keeps only the latest stored record.
    bool maintainData() const { return m_maintainData; }
    void setMaintainData(bool on) { m_maintainData = on; }
    bool checkFieldValue() const { return m_checkFieldValue; } // [off]
    void setCheckFieldValue(bool on) { m_checkFieldValue = on; }
    bool fetchUniqueError() const { return m_fetchUniqueError; } // [off]
    void setFetchUniqueError(bool on) { m_fetchUniqueError = on; }
    // Kept with the component; no operation uses them.
    const QStringList& matchField() const { return m_matchField; }
    void setMatchField(const QStringList& f) { m_matchField = f; }
    int minLength() const { return m_minLength; }
    void setMinLength(int n) { m_minLength = n; }

    // --- Events ------------------------------------------------------------------------
    FetchBytesHandler onRecordFetchBytes;
    BeforeAddHandler onRecordBeforeAddRecord;
    ScrollBytesHandler onRecordScrollBytes;

    // --- Layout loading ----------------------------------------------------------------
    // The "loaded" step: takes the layout from fieldDefineText (fields, RecordName, data
    // rows after the "*" line), appends FromLineNo and parses Unique. Throws Error with the
    // grammar's rejection message; a rejected text leaves the record type without fields.
    void loaded();

    // --- Read-only state ---------------------------------------------------------------
    const QList<Field*>& fields() const { return m_fieldPtrs; } // FromLineNo last
    const QList<FieldDefinition>& fieldDefine() const { return m_defs; }
    int fieldCount() const { return int(m_fieldPtrs.size()); }
    int recordLength() const { return m_recordLength; } // without FromLineNo
    const QString& recordName() const { return m_recordName; }
    bool activeRecord() const { return m_active; }
    int count() const;
    int recNo() const { return m_recNo; } // 1-based cursor
    bool atStart() const { return m_bof; }
    bool atEnd() const { return m_eof; }
    QByteArray currentRecordBytes() const; // stored bytes at the cursor (empty when none)
    int currentLineNo() const;             // source line number of the record at the cursor
    const QStringList& duplicateLines() const { return m_duplicateLines; }
    const QStringList& getErrorDataList() const { return m_mismatch; }
    bool mismatchValueExists() const { return !m_mismatch.isEmpty(); }
    const QList<Field*>& keyFields() const { return m_keyFields; }
    const QString& keyLabels() const { return m_keyLabels; } // DataRemarks joined by ","

    // --- Lookups -----------------------------------------------------------------------
    // First field whose name matches exactly or ignoring case; "找不到欄位名稱:%s".
    Field& field(QStringView name) const;
    Field* findField(QStringView name) const;               // nullptr when absent
    Field& fieldByIndex(int index) const;                   // "欄位索引值%d不符合"
    const FieldDefinition& getFieldDefine(int index) const; // "輸入索引值: %d 不在資料長度內"
    QString getFieldNameByIndex(int index) const;

    // --- Records -----------------------------------------------------------------------
    // Empties records, line numbers, mismatch list and seen keys; resets every field.
    void clear();
    // Offered by the structured file: fires onRecordFetchBytes and stores an accepted
    // line; clears `Leaked` when taken. Throws "第%d行資料:[%s]鍵值資料重覆" when
    // FetchUniqueError is on and the key repeats.
    void fetchData(int LineNo, QByteArrayView Bytes, bool& Leaked);
    // Stores a line without any event check (the collectors).
    void addGarbageData(int LineNo, QByteArrayView Bytes);
    // Lines stored by the two calls above (not offered by a structured file) and the rows
    // of the definition text share this record type's own delimited test; this marks it
    // pending, so the next such store decides it again.
    void markDelimitedTestPending() { m_delimitedTest.markPending(); }
    // Takes over the records `part` (a record type of the same layout that loaded one part
    // of a file) stored for lines before `beforeLineNo` of its own numbering, as if this
    // record type had stored them itself, their line numbers moved on by `lineNoOffset`.
    // In three steps, so that several parts are taken over at once: takeRecordsOf() one part
    // after the other in line order, fillTakenRecords() on any thread while `part` lives,
    // then showLastRecord() once they are all filled. Nothing of `part` is copied. For record
    // types that keep every record and check neither values nor keys while storing (the
    // checks are not run again).
    RecordStore::Reservation takeRecordsOf(RecordType& part, int lineNoOffset, int beforeLineNo);
    void fillTakenRecords(const RecordStore::Reservation& taken);
    // Leaves the cursor and the fields where storing the last record would have.
    void showLastRecord();
    // Loads the record at the cursor into the fields ("FetchDataToFields error: %d ").
    void fetchDataToFields();

    // --- Navigation --------------------------------------------------------------------
    void first(); // "尚未開啟%s記錄資料" when the layout is not loaded
    void next();
    void prior();
    void last();

    // --- Checks and listings -----------------------------------------------------------
    bool checkUnique();
    bool checkAllRecordUnique(QStringList& seenKeys, QStringList& duplicates);
    bool existErrorDataType();
    QString listAllField() const;     // "NAME:TYPE:WIDTH:LABEL" + CR per definition
    QString fieldNameAndData() const; // "Record No:" cursor CR, then "NAME:" AsString CR

private:
    friend class StructuredFile;
    friend class RecordCursor;
    void dropStructFile() { m_structFile = nullptr; }
    void addCollectorOf(StructuredFile* file);
    void removeCollectorOf(StructuredFile* file);

    void clearLayout();
    void appendField(const FieldDefinition& def);
    void parseUnique();
    // Offered by `file`: stores decide and reuse the file's delimited test.
    void fetchData(int lineNo, QByteArrayView bytes, bool& leaked, DelimitedTest& test);
    void storeRecord(int lineNo, QByteArrayView bytes, DelimitedTest& test);
    void storeFixedWidth(int lineNo, QByteArrayView utf8);
    void storeAnsi(int lineNo, QByteArrayView bytes);
    void checkStoredValues(int lineNo);
    void loadAt(int recNo);

    QString keyText() const;
    QString lineNoText() const;
    bool keySeen(const QString& key);

    QString m_name;
    QStringList m_defineText;
    QString m_fieldFileName;
    StructuredFile* m_structFile = nullptr;
    std::vector<StructuredFile*> m_collectorOf;
    QString m_unique;
    bool m_addReferenceLineNo = true;
    bool m_loadDataFromDFS = true;
    bool m_maintainData = true;
    bool m_checkFieldValue = false;
    bool m_fetchUniqueError = false;
    QStringList m_matchField;
    int m_minLength = 0;

    RecordView m_view; // what the fields show; outlives the fields bound to it
    std::vector<std::unique_ptr<Field>> m_fields;
    QList<Field*> m_fieldPtrs;
    QList<FieldDefinition> m_defs;
    int m_recordLength = 0;
    QString m_recordName;
    bool m_active = false;

    DelimitedTest m_delimitedTest; // for lines not offered by a structured file
    std::unique_ptr<RecordStore> m_store;

    int m_recNo = 0;
    bool m_bof = true;
    bool m_eof = true;
    QStringList m_duplicateLines;
    QStringList m_mismatch;
    QList<Field*> m_keyFields;
    QString m_keyLabels;
    QSet<QString> m_seenKeys; // fetch-time key check
};

} // namespace quillon
