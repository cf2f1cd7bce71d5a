#pragma once
// TStructRecord: one record type of a structured file. It holds the layout (the fields of
// its field-definition text), the records of that kind stored so far, a cursor over them,
// and the events through which its owner decides which lines belong to it.
//
// Use: construct, set the properties, call Loaded() (the layout loading), then attach it
// to a TStructFile with SetStructFile() or store lines yourself with FetchData().
#include "record/EngineSettings.h"
#include "record/EngineText.h"
#include "record/RecordDef.h"
#include "record/RecordStore.h"
#include "record/XField.h"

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

class TStructFile;

class TStructRecord {
public:
    // Offered a line by the structured file; set Accept to take it (it starts false).
    using TRecordFetchBytesEvent =
        std::function<void(TStructRecord& Sender, int LineNo, QByteArrayView Bytes, bool& Accept)>;
    // Before a record is stored; the handler may replace the bytes.
    using TRecordBeforeAddEvent = std::function<void(TStructRecord& Sender, QByteArray& Bytes)>;
    // After a cursor move that loaded a record; the stored bytes of that record.
    using TRecordScrollBytesEvent = std::function<void(TStructRecord& Sender, QByteArrayView Bytes)>;

    explicit TStructRecord(QString name = {});
    ~TStructRecord(); // detaches from its structured file
    TStructRecord(const TStructRecord&) = delete;
    TStructRecord& operator=(const TStructRecord&) = delete;

    const QString& Name() const { return m_name; }

    // --- Properties kept with the component --------------------------------------------
    const QStringList& FieldDefineText() const { return m_defineText; }
    void SetFieldDefineText(const QStringList& lines) { m_defineText = lines; }
    // Convenience: the text split at CR LF, LF or CR.
    void SetFieldDefineText(const QString& text);

    // Named in the not-opened message; never read at run time.
    const QString& FieldFileName() const { return m_fieldFileName; }
    void SetFieldFileName(const QString& path) { m_fieldFileName = path; }

    TStructFile* StructFile() const { return m_structFile; }
    // Detaches from the previous file and appends to the new file's LinkRecord (once).
    void SetStructFile(TStructFile* file);

    // Key field names separated by ";" (parsed by Loaded()).
    const QString& Unique() const { return m_unique; }
    void SetUnique(const QString& names) { m_unique = names; }

    bool AddReferenceLineNo() const { return m_addReferenceLineNo; }   // [on]
    void SetAddReferenceLineNo(bool on) { m_addReferenceLineNo = on; }
    bool LoadDataFromDFS() const { return m_loadDataFromDFS; }         // [on]
    void SetLoadDataFromDFS(bool on) { m_loadDataFromDFS = on; }
    // [on] Off keeps only the latest stored record.
    bool MaintainData() const { return m_maintainData; }
    void SetMaintainData(bool on) { m_maintainData = on; }
    bool CheckFieldValue() const { return m_checkFieldValue; }         // [off]
    void SetCheckFieldValue(bool on) { m_checkFieldValue = on; }
    bool FetchUniqueError() const { return m_fetchUniqueError; }       // [off]
    void SetFetchUniqueError(bool on) { m_fetchUniqueError = on; }
    // Kept with the component; no operation uses them.
    const QStringList& MatchField() const { return m_matchField; }
    void SetMatchField(const QStringList& f) { m_matchField = f; }
    int MinLength() const { return m_minLength; }
    void SetMinLength(int n) { m_minLength = n; }

    // --- Events ------------------------------------------------------------------------
    TRecordFetchBytesEvent OnRecordFetchBytes;
    TRecordBeforeAddEvent OnRecordBeforeAddRecord;
    TRecordScrollBytesEvent OnRecordScrollBytes;

    // --- Layout loading ----------------------------------------------------------------
    // The "loaded" step: takes the layout from FieldDefineText (fields, RecordName, data
    // rows after the "*" line), appends FromLineNo and parses Unique. Throws Error with the
    // grammar's rejection message; a rejected text leaves the record type without fields.
    void Loaded();

    // --- Read-only state ---------------------------------------------------------------
    const QList<TXField*>& Fields() const { return m_fieldPtrs; }   // FromLineNo last
    const QList<TRecordDef>& FieldDefine() const { return m_defs; }
    int FieldCount() const { return int(m_fieldPtrs.size()); }
    int RecordLength() const { return m_recordLength; } // without FromLineNo
    const QString& RecordName() const { return m_recordName; }
    bool ActiveRecord() const { return m_active; }
    int Count() const;
    int RecNo() const { return m_recNo; }  // 1-based cursor
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    QByteArray CurrentRecordBytes() const; // stored bytes at the cursor (empty when none)
    int CurrentLineNo() const;             // source line number of the record at the cursor
    const QStringList& DuplicateLines() const { return m_duplicateLines; }
    const QStringList& GetErrorDataList() const { return m_mismatch; }
    bool MismatchValueExists() const { return !m_mismatch.isEmpty(); }
    const QList<TXField*>& KeyFields() const { return m_keyFields; }
    const QString& KeyLabels() const { return m_keyLabels; } // DataRemarks joined by ","

    // --- Lookups -----------------------------------------------------------------------
    // First field whose name matches exactly or ignoring case; "找不到欄位名稱:%s".
    TXField& FieldByName(QStringView name) const;
    TXField* FindField(QStringView name) const; // nullptr when absent
    TXField& FieldByIndex(int index) const;     // "欄位索引值%d不符合"
    const TRecordDef& GetFieldDefine(int index) const;  // "輸入索引值: %d 不在資料長度內"
    QString GetFieldNameByIndex(int index) const;

    // --- Records -----------------------------------------------------------------------
    // Empties records, line numbers, mismatch list and seen keys; resets every field.
    void Clear();
    // Offered by the structured file: fires OnRecordFetchBytes and stores an accepted
    // line; clears `Leaked` when taken. Throws "第%d行資料:[%s]鍵值資料重覆" when
    // FetchUniqueError is on and the key repeats.
    void FetchData(int LineNo, QByteArrayView Bytes, bool& Leaked);
    // Stores a line without any event check (the collectors).
    void AddGarbageData(int LineNo, QByteArrayView Bytes);
    // Lines stored by the two calls above (not offered by a structured file) and the rows
    // of the definition text share this record type's own delimited test; this marks it
    // pending, so the next such store decides it again.
    void MarkDelimitedTestPending() { m_delimitedTest.MarkPending(); }
    // Loads the record at the cursor into the fields ("FetchDataToFields error: %d ").
    void FetchDataToFields();

    // --- Navigation --------------------------------------------------------------------
    void First();  // "尚未開啟%s記錄資料" when the layout is not loaded
    void Next();
    void Prior();
    void Last();

    // --- Checks and listings -----------------------------------------------------------
    bool CheckUnique();
    bool CheckAllRecordUnique(QStringList& seenKeys, QStringList& duplicates);
    bool ExistErrorDataType();
    QString ListAllField() const;     // "NAME:TYPE:WIDTH:LABEL" + CR per definition
    QString FieldNameAndData() const; // "Record No:" cursor CR, then "NAME:" AsString CR

private:
    friend class TStructFile;
    friend class TXField;
    void DropStructFile() { m_structFile = nullptr; }
    void AddCollectorOf(TStructFile* file);
    void RemoveCollectorOf(TStructFile* file);

    void ClearLayout();
    void ParseDefinitionLine(const QString& line);
    void AppendField(const TRecordDef& def);
    void ParseUnique();
    // Offered by `file`: stores decide and reuse the file's delimited test.
    void FetchData(int lineNo, QByteArrayView bytes, bool& leaked, DelimitedTest& test);
    void StoreRecord(int lineNo, QByteArrayView bytes, DelimitedTest& test);
    void StoreFixedWidth(int lineNo, QByteArrayView utf8);
    void StoreAnsi(int lineNo, QByteArrayView bytes);
    void CheckStoredValues(int lineNo);
    void LoadAt(int recNo);

    // The fields show one record: `split` gives a delimited line's values as split at the
    // store (a long value whole); otherwise the record is re-read from its stored form,
    // `DataLen` characters per field. Fields take their values when read (FillField).
    void Show(const RecordStore::Record& record, bool split);
    void ShowNothing();
    void Prepare();
    void SplitByWidths();
    bool ShownValuesFit() const;
    void FillField(const TXField& field);
    // The stored form of a record: a delimited line becomes its padded values followed by
    // the line number, as the fields are re-read from it.
    QByteArray StoredBytes(const RecordStore::Record& record) const;
    qsizetype ValueFieldCount() const { return qsizetype(m_fields.size()) - (m_lineNoIndex >= 0 ? 1 : 0); }
    QString KeyText() const;
    QString LineNoText() const;
    bool KeySeen(const QString& key);

    QString m_name;
    QStringList m_defineText;
    QString m_fieldFileName;
    TStructFile* m_structFile = nullptr;
    std::vector<TStructFile*> m_collectorOf;
    QString m_unique;
    bool m_addReferenceLineNo = true;
    bool m_loadDataFromDFS = true;
    bool m_maintainData = true;
    bool m_checkFieldValue = false;
    bool m_fetchUniqueError = false;
    QStringList m_matchField;
    int m_minLength = 0;

    std::vector<std::unique_ptr<TXField>> m_fields;
    QList<TXField*> m_fieldPtrs;
    std::vector<qint32> m_widths; // DataLen per field
    QList<TRecordDef> m_defs;
    int m_lineNoIndex = -1; // index of FromLineNo, -1 when absent
    int m_recordLength = 0;
    qsizetype m_totalWidth = 0; // every DataLen, FromLineNo included
    QString m_recordName;
    bool m_active = false;

    DelimitedTest m_delimitedTest; // for lines not offered by a structured file
    std::unique_ptr<RecordStore> m_store;

    // What the fields show (see Show) and how its values are found, worked out on the
    // first read after a change.
    enum class ShownLayout { Bars, Characters, AnsiBytes };
    quint64 m_fieldsStamp = 1;
    bool m_hasShown = false;
    bool m_shownSplit = false;
    bool m_prepared = false;
    RecordStore::Record m_shown;
    ShownLayout m_layout = ShownLayout::Bars;
    std::vector<qsizetype> m_bars;     // positions of the "|" of a delimited line
    qsizetype m_barCount = 0;
    engine::NonAsciiSpan m_wide;       // outside it the line is ASCII
    std::vector<qsizetype> m_bounds;   // start and length per field of a re-read record
    QByteArray m_reread;               // stored form of a delimited line with a long value
    QByteArrayView m_rereadBytes;      // the bytes m_bounds refer to
    int m_recNo = 0;
    bool m_bof = true;
    bool m_eof = true;
    QStringList m_duplicateLines;
    QStringList m_mismatch;
    QList<TXField*> m_keyFields;
    QString m_keyLabels;
    QSet<QString> m_seenKeys; // fetch-time key check
    char m_lineNoText[16] = {}; // FromLineNo's bytes
};

} // namespace quillon
