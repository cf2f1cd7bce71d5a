/*
 * Holds seven text values and turns them into one sealed text and back. getHeader() stamps the
 * date, joins the values with joinCommaText() and encrypts the result; readHeader() decrypts,
 * splits with splitCommaText() and takes the values over only when its checks have passed. Both
 * use the same password, and in the sealed text a value's position alone tells which field it is.
 */
#include "crypto/ContainerHeader.h"

#include "crypto/CryptoSettings.h"
#include "platform/Error.h"
#include "platform/Seams.h"

#include <QDateTime>

namespace quillon {
namespace {

// In the order of ContainerHeader::Index, since indexOf() returns a position here as the index
// into m_fields.
const char* const kNames[ContainerHeader::FieldCount] = {"Version", "CreateDate", "PlainCRC", "Tax", "Id", "certTp", "extData"};

// An unknown name gives -1, which Field() reads as empty and setField() ignores; case matters.
int indexOf(const QString& name)
{
    for (int i = 0; i < ContainerHeader::FieldCount; ++i)
        if (name == QLatin1String(kNames[i])) return i;
    return -1;
}

} // namespace

QString joinCommaText(const QStringList& values)
{
    QString out;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0) out += QLatin1Char(',');
        const QString& v = values[i];
        // The value a,b becomes "a,b" and x"y becomes "x""y"; others go as they are, so seven
        // empty values give just six commas.
        if (v.contains(QLatin1Char(',')) || v.contains(QLatin1Char('"'))) {
            QString quoted = v;
            quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            out += QLatin1Char('"') + quoted + QLatin1Char('"');
        } else {
            out += v;
        }
    }
    return out;
}

QStringList splitCommaText(QStringView text)
{
    // The text a,,"b,c" gives three fields: a, an empty one and b,c. A quoted value left unclosed
    // runs to the end of the text.
    QStringList fields;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        QString field;
        if (text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
        }
        // Plain text, or what follows a closing quote up to the next comma.
        const qsizetype start = i;
        while (i < n && text[i] != QLatin1Char(',')) ++i;
        field += text.mid(start, i - start);
        fields.append(field);
        if (i < n) { // at a comma
            ++i;
            // The loop ends here, so the empty field after a last comma has to be added now;
            // without it a header with an empty extData would split into six.
            if (i == n) fields.append(QString());
        }
    }
    return fields;
}

ContainerHeader::ContainerHeader()
{
    m_fields[VersionIndex] = QStringLiteral("1.0");
}

QString ContainerHeader::Field(int index) const
{
    return (index >= 0 && index < FieldCount) ? m_fields[size_t(index)] : QString();
}

QString ContainerHeader::Field(const QString& name) const
{
    return Field(indexOf(name));
}

void ContainerHeader::setField(int index, const QString& value)
{
    if (index >= 0 && index < FieldCount) m_fields[size_t(index)] = value;
}

void ContainerHeader::setField(const QString& name, const QString& value)
{
    setField(indexOf(name), value);
}

QString ContainerHeader::fieldName(int index)
{
    return (index >= 0 && index < FieldCount) ? QString::fromLatin1(kNames[index]) : QString();
}

QString ContainerHeader::getHeader()
{
    const QDateTime now = m_clock ? m_clock->now() : QDateTime::currentDateTime();
    setCreateDate(now.toString(QStringLiteral("yyyyMMddHHmmss")));
    QStringList values;
    for (const QString& v : m_fields) values.append(v);
    const AesCipher aes(crypto_settings::headerPassword());
    return aes.encryptStrToB64(joinCommaText(values));
}

void ContainerHeader::readHeader(const QString& data)
{
    QString text;
    try {
        const AesCipher aes(crypto_settings::headerPassword());
        text = aes.decryptB64ToStr(data);
    } catch (const Error&) {
        throw AesError(QStringLiteral("Data is error!!"));
    }
    const QStringList values = splitCommaText(text);
    // Checked before the first assignment, so a wrong count leaves the fields as they were; on
    // success Version and CreateDate are replaced too.
    if (values.size() != FieldCount) throw AesError(QStringLiteral("Data Header is error!!"));
    for (int i = 0; i < FieldCount; ++i) m_fields[size_t(i)] = values[i];
}

} // namespace quillon
