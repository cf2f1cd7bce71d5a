#pragma once
// Field: one field of a record type, its definition and its value in the current record.
#include "record/FieldDefinition.h"
#include "record/FieldSource.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

namespace quillon {

class RecordType;

class Field {
public:
    Field(const FieldDefinition& def, RecordType* owner);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    const QString& fieldName() const { return m_name; }
    FieldType fieldDataType() const { return m_type; }
    qint32 dataLen() const { return m_len; }
    const QString& dataRemark() const { return m_remark; }
    RecordType* owner() const { return m_owner; }

    // The raw value: UTF-8 bytes of the field's slice of the current record, padded as
    // stored. The view is valid until the field changes, its record type moves its cursor,
    // stores a record or is cleared.
    QByteArrayView value() const;
    QByteArray asBytes() const { return value().toByteArray(); }
    // The same value without building the padded copy: value() is `bytes` followed by
    // `blanks` blanks. Valid as long as value() would be.
    struct Stored {
        QByteArrayView bytes;
        qint32 blanks = 0;
    };
    Stored stored() const
    {
        sync();
        return {m_value.bytes, m_value.pad};
    }

    // Reads. None of them cuts the text to DataLen.
    QString asString() const;    // decoded, padded on the right with blanks to DataLen
    QString text() const;        // dtNumber: a positive integer is zero-padded on the left
    QString beautifyStr() const; // trailing blanks and control characters removed
    qint64 asNumber() const;     // trimmed text as integer, else its leading integer part
    float asFloat() const;       // trimmed text as a decimal number; 0 when it is none

    // Writes.
    void setAsString(const QString& text); // UTF-8 bytes, unpadded and uncut
    void setAsBytes(QByteArrayView bytes); // a copy of the bytes
    void setAsFloat(float value);
    void setAsNumber(qint64 value);  // decimal text
    void fillFieldWithChar(QChar c); // DataLen copies of c
    void resetField();               // empty value

    // Whether the value fits the field's type (empty after trimming always fits).
    bool valueMatchDataType() const;

    // Makes the field the one at `index` of `source`: from now on it takes its value from
    // the record the source shows, when it is read.
    void bind(FieldSource* source, int index);
    // Its position in its source's fields (-1 for a lone field).
    int sourceIndex() const { return m_index; }

private:
    void sync() const
    {
        if (m_sourceStamp && *m_sourceStamp != m_stamp) refill();
    }
    void refill() const;
    void written()
    {
        if (m_sourceStamp) m_stamp = *m_sourceStamp;
    }
    // Unpadded bytes and the number of blanks that follow them in the value.
    QByteArrayView bytes() const
    {
        sync();
        return m_value.bytes;
    }

    QString m_name;
    FieldType m_type;
    qint32 m_len;
    QString m_remark;
    RecordType* m_owner;
    FieldSource* m_source = nullptr; // none for a lone field
    int m_index = -1;                // position in the source's fields
    const quint64* m_sourceStamp = nullptr;
    mutable quint64 m_stamp = 0;              // the source's stamp when the value was taken
    mutable FieldValue m_value;               // bytes into own, m_padded or the source's records
    mutable std::unique_ptr<char[]> m_padded; // the padded value built by value()
    mutable qsizetype m_paddedCapacity = 0;
};

} // namespace quillon
