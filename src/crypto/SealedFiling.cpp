#include "crypto/SealedFiling.h"

#include "platform/Error.h"
#include "platform/SysText.h"

#include <QFile>
#include <QStringDecoder>

namespace quillon {
namespace {

bool digitsOnly(QByteArrayView bytes)
{
    for (char c : bytes)
        if (c < '0' || c > '9') return false;
    return true;
}

bool digitsOnly(QStringView text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QString firstFieldOfText(const QString& text)
{
    qsizetype lineEnd = 0;
    while (lineEnd < text.size() && text[lineEnd] != QLatin1Char('\r') && text[lineEnd] != QLatin1Char('\n')) ++lineEnd;
    const QStringView firstLine = QStringView(text).first(lineEnd);
    if (firstLine.count(QLatin1Char('|')) > 2) return firstLine.first(firstLine.indexOf(QLatin1Char('|'))).toString();
    // The first 8 characters of the text with every line ended by CR LF.
    QString start;
    for (qsizetype i = 0; i < text.size() && start.size() < 8; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
            start += kCrLf;
        } else {
            start += c;
        }
    }
    return start.left(8);
}

} // namespace

bool isPlainFiling(const QString& fileName, const QString& ban)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();

    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes); // a leading byte-order mark is skipped
    if (!utf8.hasError()) {
        const QString field = firstFieldOfText(text);
        return !field.isEmpty() && digitsOnly(QStringView(field)) && field == ban;
    }
    // Not UTF-8: three digit runs in the first 15 bytes, missing bytes counting as NUL.
    QByteArray head = bytes.left(15);
    head.append(15 - head.size(), '\0');
    const QByteArrayView v(head);
    return digitsOnly(v.first(8)) && digitsOnly(v.sliced(8, 3)) && digitsOnly(v.sliced(11, 4))
           && QString::fromLatin1(v.first(8)) == ban;
}

void decryptFiling(FilingContainer& CBCEncrypt, const QString& FTmpSource, const QString& FSource, const QString& PWVan)
{
    // The VAN does not stay in the long-lived component after the call.
    struct ClearPassword {
        FilingContainer& c;
        ~ClearPassword() { c.password.clear(); }
    } clear{CBCEncrypt};
    CBCEncrypt.password = PWVan;
    CBCEncrypt.decryptByFile(FSource);
    CBCEncrypt.saveToFile(FTmpSource);
}

void decryptFiling(const QString& FTmpSource, const QString& FSource, const QString& PWVan)
{
    FilingContainer component;
    decryptFiling(component, FTmpSource, FSource, PWVan);
}

void encryptFiling(const QString& FDest, const QString& FSource, const QString& PWVan, bool legacy)
{
    FilingContainer component;
    component.legacyOnly = legacy;
    component.password = PWVan;
    component.encryptByFile(FSource);
    component.saveToFile(FDest);
}

} // namespace quillon
