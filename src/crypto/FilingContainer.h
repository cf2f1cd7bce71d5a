#pragma once
// FilingContainer: reads and writes the AES filing container, and the legacy form through
// LegacyContainer.
//
// Container (ASCII text, no final line break): "AES," CRC-32 text of field 3 + "," +
// field 4, ",", the sealed header (ContainerHeader), ",", Base64 of the data encrypted under PW.
// Line breaks inside fields 2 to 4 are ignored on reading.
#include "crypto/AesCipher.h"
#include "crypto/ContainerHeader.h"
#include "crypto/LegacyContainer.h"

class QFileDevice;

namespace quillon {

class FilingContainer : public LegacyContainer {
public:
    // Always use the legacy form.
    bool legacyOnly = false;
    // When decrypting, fall back to the legacy form for input not starting with "AES".
    bool allowLegacy = true;

    // The header written by the last encryption (its Tax, Id, certTp and extData are
    // carried into the next one) and the one read by the last decryption.
    ContainerHeader encryptHeader;
    ContainerHeader decryptHeader;

    // True when the stream's first three bytes are "AES". The position is restored.
    static bool checkAESHeader(QIODevice& Source);

    // As decryptByFile followed by writing the result to out at its position, with the same
    // failures; then IoError "無法寫入檔案 "<out's name>"." when out could not take it all.
    // An AES container goes through in pieces, checked, decoded and decrypted on the way,
    // straight to out. The result buffer is left empty; after a failure out holds a part.
    void decryptFileTo(const QString& FilePathWithName, QFileDevice& out, const QString& password);

    // As encryptByFile followed by saveToFile, with the same failures (StreamError "Stream read
    // error" also when the file changes while it is read). A container is made a piece at a
    // time straight into the new file; the result buffer is left empty.
    void encryptFileTo(const QString& FilePathWithName, const QString& FileName, const QString& password);

protected:
    void doEncrypt(QIODevice& stream, const QString& password) override;
    void doDecrypt(QIODevice& stream, const QString& password) override;

private:
    QByteArray sealedHead(const QString& plainCrc);
    void encryptContainer(const QByteArray& plain, const QString& password);
    void decryptContainer(QByteArray sealed, const QString& password);
    bool streamContainer(QIODevice& in, QFileDevice& out, const QString& password);
};

} // namespace quillon
