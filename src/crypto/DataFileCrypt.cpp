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

QString cryptFile(FileCipher& cipher, const QString& source, const QString& destination, const QString& password,
                  CryptDirection direction, DataFileKind tax)
{
    const bool encrypting = direction == CryptDirection::Encrypt;
    QString result = destination;
    if (!destination.isEmpty()) {
        // The old destination is replaced only by a complete new one (FileCipher writes a
        // temporary file beside it and renames it at the end), so a failure keeps it.
        cipher.sourceFile = source;
        cipher.destinationFile = destination;
        cipher.password = password;
        cipher.kind = tax;
        if (encrypting) cipher.encrypt();
        else cipher.decrypt();
    } else {
        QFile input(source);
        detail::openForReading(input);
        QByteArray output;
        QBuffer dest(&output);
        dest.open(QIODevice::WriteOnly);
        cipher.password = password;
        cipher.kind = tax;
        if (encrypting) cipher.encryptByStream(input, dest);
        else cipher.decryptByStream(input, dest);
        result = fromAnsi(output);
    }
    // The plain source is not kept beside its encrypted file. It stays when the output only
    // went to the returned text (not a faithful copy of the bytes) or when it is that file.
    if (encrypting && !destination.isEmpty() && QFileInfo::exists(source) && !sameFile(source, destination))
        QFile::remove(source);
    return result;
}

QString cryptFile(const QString& source, const QString& destination, const QString& password, CryptDirection direction,
                  DataFileKind tax)
{
    FileCipher component;
    return cryptFile(component, source, destination, password, direction, tax);
}

} // namespace quillon
