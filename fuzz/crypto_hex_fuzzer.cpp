// Hexadecimal text, alone and as the input of the AES helper's hex decryption.
#include "crypto/AesCipher.h"
#include "crypto/Digests.h"
#include "platform/Error.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const QByteArray bytes = quillon::hexToBytes(text);
        // The comparison is made on bytes, not on text, so the input need not be spelled the way
        // hexText spells it.
        if (quillon::hexToBytes(quillon::hexText(bytes)) != bytes) std::abort();
    } catch (const quillon::Error&) {}
    try {
        // Built on the first input and kept for all later ones.
        static const quillon::AesCipher aes(QStringLiteral("fuzzing1"));
        aes.decryptHexToStr(text);
    } catch (const quillon::Error&) {}
    return 0;
}
