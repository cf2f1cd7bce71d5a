#pragma once
// TXField: one field of a record type, its definition and its value in the current record.
#include "record/RecordDef.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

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

    // The raw value: UTF-8 bytes of the field's slice of the current record. The view is
    // valid until the field changes or its record type is cleared.
    QByteArrayView Value() const { return m_value; }
    QByteArray AsBytes() const { return m_value.toByteArray(); }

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

    // Engine use: point the value at bytes owned by the record type (no copy). The bytes
    // must stay alive until the field is set again or reset.
    void SetValueView(QByteArrayView bytes)
    {
        if (!m_own.isNull()) m_own = QByteArray();
        m_value = bytes;
    }

private:
    QString m_name;
    TXFDataType m_type;
    qint32 m_len;
    QString m_remark;
    TStructRecord* m_owner;
    QByteArray m_own;       // the value when the field owns it
    QByteArrayView m_value; // into m_own, or into the owner's stored records
};

} // namespace quillon
