#pragma once
// Field: one field of a record type, its definition and its value in the current record.
#include "record/FieldDefinition.h"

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

    // Reads. None of them cuts the text to DataLen.
    QString asString() const;   // decoded, padded on the right with blanks to DataLen
    QString text() const;       // dtNumber: a positive integer is zero-padded on the left
    QString beautifyStr() const;// trailing blanks and control characters removed
    qint64 asNumber() const;    // trimmed text as integer, else its leading integer part
    float asFloat() const;      // trimmed text as a decimal number; 0 when it is none

    // Writes.
    void setAsString(const QString& text);    // UTF-8 bytes, unpadded and uncut
    void setAsBytes(QByteArrayView bytes);    // a copy of the bytes
    void setAsFloat(float value);
    void setAsNumber(qint64 value);           // decimal text
    void fillFieldWithChar(QChar c);          // DataLen copies of c
    void resetField();                        // empty value

    // Whether the value fits the field's type (empty after trimming always fits).
    bool valueMatchDataType() const;

private:
    friend class RecordType;

    // A field of a record type takes its value from the record the record type shows only
    // when it is read (the record type bumps its stamp whenever that record changes).
    void sync() const
    {
        if (m_ownerStamp && *m_ownerStamp != m_stamp) refill();
    }
    void refill() const;
    void written() { if (m_ownerStamp) m_stamp = *m_ownerStamp; }
    // Unpadded bytes and the number of blanks that follow them in the value.
    QByteArrayView bytes() const { sync(); return m_value; }

    QString m_name;
    FieldType m_type;
    qint32 m_len;
    QString m_remark;
    RecordType* m_owner;
    int m_index = -1;                      // position in the owner's fields
    const quint64* m_ownerStamp = nullptr; // the owner's stamp (none for a lone field)
    mutable quint64 m_stamp = 0;           // the owner's stamp when the value was taken
    mutable QByteArray m_own;       // the value when the field owns it
    mutable std::unique_ptr<char[]> m_padded; // the padded value built by value()
    mutable qsizetype m_paddedCapacity = 0;
    mutable QByteArrayView m_value; // into m_own, m_padded or the owner's stored records
    mutable qint32 m_pad = 0;       // blanks that follow m_value in the value
};

} // namespace quillon
