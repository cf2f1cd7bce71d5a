// The legacy CBC form of an encrypted filing.
#include "crypto/FilingContainer.h"
#include "platform/Error.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    quillon::FilingContainer c;
    c.legacyOnly = true;
    try {
        c.decryptByBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), QStringLiteral("A23456789"));
    } catch (const quillon::Error&) {}
    return 0;
}
