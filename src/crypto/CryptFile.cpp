#include "crypto/CryptFile.h"

#include "crypto/FileIo.h"
#include "platform/AnsiCodec.h"
#include "platform/Error.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace quillon {
namespace {

bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo fa(a), fb(b);
    return fa.absoluteFilePath() == fb.absoluteFilePath()
           || (fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath());
}

} // namespace

QString CryptFile(TEncrypt& Encrypt, const QString& isSouPath, const QString& isDesPath, const QString& isPW,
                  int iiEnDe, TTaxType tax)
{
    const bool encrypting = iiEnDe == CryptEncrypt;
    QString result = isDesPath;
    if (!isDesPath.isEmpty()) {
        // The old destination is replaced only by a complete new one (TEncrypt writes a
        // temporary file beside it and renames it at the end), so a failure keeps it.
        Encrypt.FileSource = isSouPath;
        Encrypt.FileDestination = isDesPath;
        Encrypt.PW = isPW;
        Encrypt.Tax = tax;
        if (encrypting)
            Encrypt.Encrypt();
        else
            Encrypt.Decrypt();
    } else {
        QFile source(isSouPath);
        detail::OpenForReading(source);
        QByteArray output;
        QBuffer dest(&output);
        dest.open(QIODevice::WriteOnly);
        Encrypt.PW = isPW;
        Encrypt.Tax = tax;
        if (encrypting)
            Encrypt.EncryptByStream(source, dest);
        else
            Encrypt.DecryptByStream(source, dest);
        result = FromAnsi(output);
    }
    // The plain source is not kept beside its encrypted file. It stays when the output only
    // went to the returned text (not a faithful copy of the bytes) or when it is that file.
    if (encrypting && !isDesPath.isEmpty() && QFileInfo::exists(isSouPath) && !sameFile(isSouPath, isDesPath))
        QFile::remove(isSouPath);
    return result;
}

QString CryptFile(const QString& isSouPath, const QString& isDesPath, const QString& isPW, int iiEnDe, TTaxType tax)
{
    TEncrypt component;
    return CryptFile(component, isSouPath, isDesPath, isPW, iiEnDe, tax);
}

} // namespace quillon
