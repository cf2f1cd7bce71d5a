#pragma once
// A small in-memory table of fixed-length text records with a cursor, filled from a
// comma-separated file. The tax-office table of the delivery form is one of these.
#include "reports/ParsingField.h"

#include <QList>
#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quillon {

enum TParsingState { dsInactive, dsBrowse, dsEdit, dsInsert };

class TMemoryParsing {
public:
    TMemoryParsing() = default;
    TMemoryParsing(const TMemoryParsing&) = delete;
    TMemoryParsing& operator=(const TMemoryParsing&) = delete;

    // Settings carried for the record format; they do not change how this table works.
    QString RecordFormatName;
    bool WideCharFormat = false;
    bool pureTxtFile = false;
    bool ReadOnly = false;

    TParsingFieldDefs& FieldDefs() { return m_defs; }
    const TParsingFieldDefs& FieldDefs() const { return m_defs; }

    // Progress of the loaders: (table, index of the row, interrupt). Setting interrupt stops loading.
    std::function<void(TMemoryParsing&, int, bool&)> onOneRecordProcessed;

    // Creates the empty store from the definitions; a second call does nothing.
    void Open();
    // Discards the records; a second call does nothing.
    void Close();
    bool Active() const { return m_state != dsInactive; }
    TParsingState State() const { return m_state; }

    // Replaces the records by the rows of a delimited file (see TCSVNewParser). Raises
    // quillon::Error when the table is closed, read-only, being edited, or a header check fails.
    void LoadFromNewCSV(const QString& fileName, bool verifyHeader = false,
                        std::optional<QStringConverter::Encoding> encoding = std::nullopt,
                        bool removeAllDoubleQuote = false, QChar aSepChar = QLatin1Char(','));

    // Makes current the record whose key fields hold the values (compared trimmed).
    // `gotoRecord` is accepted for callers' sake; the found record always becomes current.
    bool Locate(const QStringList& keyFields, const QStringList& values, bool gotoRecord = true);

    // Fields of the current record, in definition order; empty while closed.
    const QList<TParsingField>& Fields() const { return m_fields; }
    // Null when the table has no field of that name.
    TParsingField* FieldByName(const QString& fieldName);
    const TParsingField* FieldByName(const QString& fieldName) const;
    // The current record's value of a field; empty text when there is no such field.
    QString GetText(const QString& fieldName) const;

    // Adding records one by one: Append clears the fields, Post stores them.
    void Append();
    void Edit();
    void Post();
    void Cancel();

    int RecordCount() const { return int(m_records.size()); }
    int RecordSize() const { return int(m_defs.RecordSize()); }
    // Counted from 0; -1 when the table holds no record.
    int RecNo() const { return m_recNo; }
    void SetRecNo(int recNo);
    void First();
    void Last();
    void Next();
    void Prior();
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }

    // The stored record text of record `index` (empty when out of range).
    QString RecordText(int index) const;

private:
    void CheckBrowseForAppend() const;
    void CheckWritable() const;
    QString BuildRecordText() const;
    void LoadFields();
    QString FieldRun(int record, int field) const;

    TParsingFieldDefs m_defs;
    QList<TParsingField> m_fields;
    QStringList m_records;
    TParsingState m_state = dsInactive;
    int m_recNo = -1;
    bool m_bof = true;
    bool m_eof = true;
};

} // namespace quillon
