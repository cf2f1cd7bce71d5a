#pragma once
// A small in-memory table of fixed-length text records with a cursor, filled from a
// comma-separated file. The tax-office table of the delivery form is one of these.
#include "reports/FixedTableField.h"

#include <QList>
#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quillon {

enum class FixedTableState { Inactive, Browse, Edit, Insert };

class FixedTable {
public:
    FixedTable() = default;
    FixedTable(const FixedTable&) = delete;
    FixedTable& operator=(const FixedTable&) = delete;

    // Settings carried for the record format; they do not change how this table works.
    QString recordFormatName;
    bool wideCharFormat = false;
    bool pureTxtFile = false;
    bool readOnly = false;

    FixedTableColumns& fieldDefs() { return m_defs; }
    const FixedTableColumns& fieldDefs() const { return m_defs; }

    // Progress of the loaders: (table, index of the row, interrupt). Setting interrupt stops loading.
    std::function<void(FixedTable&, int, bool&)> onOneRecordProcessed;

    // Creates the empty store from the definitions; a second call does nothing.
    void open();
    // Discards the records; a second call does nothing.
    void close();
    bool active() const { return m_state != FixedTableState::Inactive; }
    FixedTableState state() const { return m_state; }

    // Replaces the records by the rows of a delimited file (see CsvParser). Raises
    // quillon::Error when the table is closed, read-only, being edited, or a header check fails.
    void loadFromNewCSV(const QString& fileName, bool verifyHeader = false,
                        std::optional<QStringConverter::Encoding> encoding = std::nullopt, bool removeAllDoubleQuote = false,
                        QChar aSepChar = QLatin1Char(','));

    // Makes current the record whose key fields hold the values (compared trimmed).
    // `gotoRecord` is accepted for callers' sake; the found record always becomes current.
    bool locate(const QStringList& keyFields, const QStringList& values, bool gotoRecord = true);

    // Fields of the current record, in definition order; empty while closed.
    const QList<FixedTableField>& fields() const { return m_fields; }
    // Null when the table has no field of that name.
    FixedTableField* field(const QString& fieldName);
    const FixedTableField* field(const QString& fieldName) const;
    // The current record's value of a field; empty text when there is no such field.
    QString getText(const QString& fieldName) const;

    // Adding records one by one: Append clears the fields, Post stores them.
    void append();
    void edit();
    void post();
    void cancel();

    int recordCount() const { return int(m_records.size()); }
    int recordSize() const { return int(m_defs.recordSize()); }
    // Counted from 0; -1 when the table holds no record.
    int recNo() const { return m_recNo; }
    void setRecNo(int recNo);
    void first();
    void last();
    void next();
    void prior();
    bool atStart() const { return m_bof; }
    bool atEnd() const { return m_eof; }

    // The stored record text of record `index` (empty when out of range).
    QString recordText(int index) const;

private:
    void checkBrowseForAppend() const;
    void checkWritable() const;
    QString buildRecordText() const;
    void loadFields();
    QString fieldRun(int record, int field) const;

    FixedTableColumns m_defs;
    QList<FixedTableField> m_fields;
    QStringList m_records;
    FixedTableState m_state = FixedTableState::Inactive;
    int m_recNo = -1;
    bool m_bof = true;
    bool m_eof = true;
};

} // namespace quillon
