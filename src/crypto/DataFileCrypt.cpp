#include "crypto/DataFileCrypt.h"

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

QString cryptFile(FileCipher& Encrypt, const QString& isSouPath, const QString& isDesPath, const QString& isPW,
                  int iiEnDe, DataFileKind tax)
{
    const bool encrypting = iiEnDe == CryptEncrypt;
    QString result = isDesPath;
    if (!isDesPath.isEmpty()) {
        // The old destination is replaced only by a complete new one (FileCipher writes a
        // temporary file beside it and renames it at the end), so a failure keeps it.
        Encrypt.FileSource = isSouPath;
        Encrypt.FileDestination = isDesPath;
        Encrypt.PW = isPW;
        Encrypt.Tax = tax;
        if (encrypting)
            Encrypt.encrypt();
        else
            Encrypt.decrypt();
    } else {
        QFile source(isSouPath);
        detail::openForReading(source);
        QByteArray output;
        QBuffer dest(&output);
        dest.open(QIODevice::WriteOnly);
        Encrypt.PW = isPW;
        Encrypt.Tax = tax;
        if (encrypting)
            Encrypt.encryptByStream(source, dest);
        else
            Encrypt.decryptByStream(source, dest);
        result = fromAnsi(output);
    }
    // The plain source is not kept beside its encrypted file. It stays when the output only
    // went to the returned text (not a faithful copy of the bytes) or when it is that file.
    if (encrypting && !isDesPath.isEmpty() && QFileInfo::exists(isSouPath) && !sameFile(isSouPath, isDesPath))
        QFile::remove(isSouPath);
    return result;
}

QString cryptFile(const QString& isSouPath, const QString& isDesPath, const QString& isPW, int iiEnDe, DataFileKind tax)
{
    FileCipher component;
    return cryptFile(component, isSouPath, isDesPath, isPW, iiEnDe, tax);
}

} // namespace quillon
