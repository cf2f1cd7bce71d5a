// Base64 decoding of arbitrary text, as bytes and as UTF-8 text.
#include "crypto/Base64.h"
#include "platform/Error.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const QByteArray decoded = quillon::Base64::decode(input);
        // Whatever decodes must survive a round trip through the encoder.
        if (quillon::Base64::decode(QByteArrayView(quillon::Base64::encodeToBytes(decoded))) != decoded) std::abort();
    } catch (const quillon::Error&) {}
    try {
        const QString text = QString::fromUtf8(input);
        quillon::Base64::decode(QStringView(text));
        quillon::Base64::newLineAfterColumn(text, int(size % 7));
    } catch (const quillon::Error&) {}
    return 0;
}
