#pragma once
// ContainerHeader: the seven values sealed into field 3 of the AES filing container.
#include "crypto/AesCipher.h"

#include <QString>
#include <QStringList>
#include <array>

namespace quillon {

class Clock;

class ContainerHeader {
public:
    enum Index { VersionIndex = 0, CreateDateIndex, PlainCRCIndex, TaxIndex, IdIndex, CertTpIndex, ExtDataIndex, FieldCount };

    ContainerHeader();

    // Local time of GetHeader comes from this clock (none: the system clock).
    void setClock(Clock* clock) { m_clock = clock; }

    QString Field(int index) const;
    QString Field(const QString& name) const;
    // Any field by index; an empty value removes it (it then reads as empty).
    void setField(int index, const QString& value);
    void setField(const QString& name, const QString& value);
    static QString fieldName(int index);

    QString version() const { return Field(VersionIndex); }
    QString createDate() const { return Field(CreateDateIndex); }
    QString plainCRC() const { return Field(PlainCRCIndex); }
    QString tax() const { return Field(TaxIndex); }
    QString id() const { return Field(IdIndex); }
    QString certTp() const { return Field(CertTpIndex); }
    QString extData() const { return Field(ExtDataIndex); }
    void setCreateDate(const QString& v) { setField(CreateDateIndex, v); }
    void setTax(const QString& v) { setField(TaxIndex, v); }
    void setId(const QString& v) { setField(IdIndex, v); }
    void setcertTp(const QString& v) { setField(CertTpIndex, v); }
    void setextData(const QString& v) { setField(ExtDataIndex, v); }

    // Sets CreateDate to the current local time ("yyyyMMddHHmmss"), joins the seven values
    // by commas and seals them under the header password: Base64, no line breaks.
    QString getHeader();
    // Unseals such a text. Fails with AesError "Data is error!!" when it cannot be
    // decrypted or decoded, "Data Header is error!!" unless it holds exactly seven values;
    // the fields are unchanged on failure.
    void readHeader(const QString& data);

private:
    std::array<QString, FieldCount> m_fields;
    Clock* m_clock = nullptr;
};

// Comma list helpers of the container: a value holding a comma or a double quote is
// quoted, inner quotes doubled. Splitting reads a field that begins with a double quote
// as a quoted value; a trailing comma gives a last empty field; empty text gives none.
QString joinCommaText(const QStringList& values);
QStringList splitCommaText(QStringView text);

} // namespace quillon
