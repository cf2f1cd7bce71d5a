#pragma once
// TAESEncrypt: reads and writes the AES filing container, and the legacy form through
// TCBCEncrypt.
//
// Container (ASCII text, no final line break): "AES," CRC-32 text of field 3 + "," +
// field 4, ",", the sealed header (TAESHeader), ",", Base64 of the data encrypted under PW.
// Line breaks inside fields 2 to 4 are ignored on reading.
#include "crypto/AESCrypto.h"
#include "crypto/AESHeader.h"
#include "crypto/CBCEncrypt.h"

namespace quillon {

class TAESEncrypt : public TCBCEncrypt {
public:
    // Always use the legacy form.
    bool FixedCBC = false;
    // When decrypting, fall back to the legacy form for input not starting with "AES".
    bool AllowCBC = true;

    // The header written by the last encryption (its Tax, Id, certTp and extData are
    // carried into the next one) and the one read by the last decryption.
    TAESHeader EncryptHeader;
    TAESHeader DecryptHeader;

    // True when the stream's first three bytes are "AES". The position is restored.
    static bool CheckAESHeader(QIODevice& Source);

protected:
    void DoEncrypt(QIODevice& stream) override;
    void DoDecrypt(QIODevice& stream) override;

private:
    void encryptContainer(const QByteArray& plain);
    void decryptContainer(QByteArray sealed);

    TAESCrypto m_aes;
};

} // namespace quillon
