#pragma once
// RecordCursor: a read-only cursor of its own over the records a record type has stored.
// Its fields show the record it stands on exactly as the record type's own fields would,
// without moving the record type's cursor or firing its events. Several cursors, on several
// threads, may read one record type at once, as long as nothing stores into it, clears it
// or changes its layout meanwhile.
#include "record/Field.h"
#include "record/RecordView.h"

#include <QStringView>

#include <memory>
#include <vector>

namespace quillon {

class RecordType;

class RecordCursor {
public:
    explicit RecordCursor(const RecordType& type);
    RecordCursor(const RecordCursor&) = delete;
    RecordCursor& operator=(const RecordCursor&) = delete;

    int count() const;
    // Stands on record `recNo` (from 1); outside 1..count() the fields show nothing.
    void moveTo(int recNo);
    int recNo() const { return m_recNo; }
    // Whether every value of the record it stands on is ASCII (a test of the record's
    // bytes, made once, instead of one per value).
    bool isAscii() { return m_view.shownIsAscii(); }
    // The stored values of `count` fields of this cursor, as their stored() gives them, and
    // whether each holds a byte of 0x80 or more, read in one go straight from the line of
    // the record it stands on when that line is split at its bars; false otherwise, and then
    // `values` and `wide` mean nothing.
    bool readValues(Field* const* fields, size_t count, Field::Stored* values, bool* wide);

    // The field of this cursor that has the record type's field's name (the record type's
    // lookup rules and its "找不到欄位名稱:%s").
    Field& field(QStringView name);

private:
    const RecordType& m_type;
    RecordView m_view;
    std::vector<std::unique_ptr<Field>> m_fields;
    int m_recNo = 0;
};

} // namespace quillon
