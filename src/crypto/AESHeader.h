#pragma once
// TAESHeader: the seven values sealed into field 3 of the AES filing container.
#include "crypto/AESCrypto.h"

#include <QString>
#include <QStringList>
#include <array>

namespace quillon {

class Clock;

class TAESHeader {
public:
    enum Index { VersionIndex = 0, CreateDateIndex, PlainCRCIndex, TaxIndex, IdIndex, CertTpIndex, ExtDataIndex, FieldCount };

    TAESHeader();

    // Local time of GetHeader comes from this clock (none: the system clock).
    void SetClock(Clock* clock) { m_clock = clock; }

    QString Field(int index) const;
    QString Field(const QString& name) const;
    // Any field by index; an empty value removes it (it then reads as empty).
    void SetField(int index, const QString& value);
    void SetField(const QString& name, const QString& value);
    static QString FieldName(int index);

    QString Version() const { return Field(VersionIndex); }
    QString CreateDate() const { return Field(CreateDateIndex); }
    QString PlainCRC() const { return Field(PlainCRCIndex); }
    QString Tax() const { return Field(TaxIndex); }
    QString Id() const { return Field(IdIndex); }
    QString certTp() const { return Field(CertTpIndex); }
    QString extData() const { return Field(ExtDataIndex); }
    void SetCreateDate(const QString& v) { SetField(CreateDateIndex, v); }
    void SetTax(const QString& v) { SetField(TaxIndex, v); }
    void SetId(const QString& v) { SetField(IdIndex, v); }
    void SetcertTp(const QString& v) { SetField(CertTpIndex, v); }
    void SetextData(const QString& v) { SetField(ExtDataIndex, v); }

    // Sets CreateDate to the current local time ("yyyyMMddHHmmss"), joins the seven values
    // by commas and seals them under the header password: Base64, no line breaks.
    QString GetHeader();
    // Unseals such a text. Fails with AesError "Data is error!!" when it cannot be
    // decrypted or decoded, "Data Header is error!!" unless it holds exactly seven values;
    // the fields are unchanged on failure.
    void ReadHeader(const QString& data);

private:
    std::array<QString, FieldCount> m_fields;
    Clock* m_clock = nullptr;
};

// Comma list helpers of the container: a value holding a comma or a double quote is
// quoted, inner quotes doubled. Splitting reads a field that begins with a double quote
// as a quoted value; a trailing comma gives a last empty field; empty text gives none.
QString JoinCommaText(const QStringList& values);
QStringList SplitCommaText(QStringView text);

} // namespace quillon
