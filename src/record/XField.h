#pragma once
// TXField: one field of a record type, its definition and its value in the current record.
#include "record/RecordDef.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

namespace quillon {

class TStructRecord;

class TXField {
public:
    TXField(const TRecordDef& def, TStructRecord* owner);
    TXField(const TXField&) = delete;
    TXField& operator=(const TXField&) = delete;

    const QString& FieldName() const { return m_name; }
    TXFDataType FieldDataType() const { return m_type; }
    qint32 DataLen() const { return m_len; }
    const QString& DataRemark() const { return m_remark; }
    TStructRecord* Owner() const { return m_owner; }

    // The raw value: UTF-8 bytes of the field's slice of the current record, padded as
    // stored. The view is valid until the field changes, its record type moves its cursor,
    // stores a record or is cleared.
    QByteArrayView Value() const;
    QByteArray AsBytes() const { return Value().toByteArray(); }

    // Reads. None of them cuts the text to DataLen.
    QString AsString() const;   // decoded, padded on the right with blanks to DataLen
    QString Text() const;       // dtNumber: a positive integer is zero-padded on the left
    QString BeautifyStr() const;// trailing blanks and control characters removed
    qint64 AsNumber() const;    // trimmed text as integer, else its leading integer part
    float AsFloat() const;      // trimmed text as a decimal number; 0 when it is none

    // Writes.
    void SetAsString(const QString& text);    // UTF-8 bytes, unpadded and uncut
    void SetAsBytes(QByteArrayView bytes);    // a copy of the bytes
    void SetAsFloat(float value);
    void SetAsNumber(qint64 value);           // decimal text
    void FillFieldWithChar(QChar c);          // DataLen copies of c
    void ResetField();                        // empty value

    // Whether the value fits the field's type (empty after trimming always fits).
    bool ValueMatchDataType() const;

private:
    friend class TStructRecord;

    // A field of a record type takes its value from the record the record type shows only
    // when it is read (the record type bumps its stamp whenever that record changes).
    void Sync() const
    {
        if (m_ownerStamp && *m_ownerStamp != m_stamp) Refill();
    }
    void Refill() const;
    void Written() { if (m_ownerStamp) m_stamp = *m_ownerStamp; }
    // Unpadded bytes and the number of blanks that follow them in the value.
    QByteArrayView Bytes() const { Sync(); return m_value; }

    QString m_name;
    TXFDataType m_type;
    qint32 m_len;
    QString m_remark;
    TStructRecord* m_owner;
    int m_index = -1;                      // position in the owner's fields
    const quint64* m_ownerStamp = nullptr; // the owner's stamp (none for a lone field)
    mutable quint64 m_stamp = 0;           // the owner's stamp when the value was taken
    mutable QByteArray m_own;       // the value when the field owns it
    mutable std::unique_ptr<char[]> m_padded; // the padded value built by Value()
    mutable qsizetype m_paddedCapacity = 0;
    mutable QByteArrayView m_value; // into m_own, m_padded or the owner's stored records
    mutable qint32 m_pad = 0;       // blanks that follow m_value in the value
};

} // namespace quillon
