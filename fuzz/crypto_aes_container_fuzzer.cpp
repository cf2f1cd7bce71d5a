// The AES filing container as read by the Verify command. Besides the raw input, a second
// pass rebuilds the check value of a four-field input so the header and the data decoding
// are reached too.
#include "crypto/Digests.h"
#include "crypto/FilingContainer.h"
#include "platform/Error.h"

#include <cstdint>

namespace {

void decrypt(const QByteArray& input)
{
    quillon::FilingContainer c;
    c.allowLegacy = false;
    try {
        c.decryptByBytes(input, QStringLiteral("A23456789"));
    } catch (const quillon::Error&) {}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    decrypt(input);
    const QList<QByteArray> fields = input.split(',');
    if (fields.size() == 4) {
        const QByteArray body = fields[2] + ',' + fields[3];
        decrypt("AES," + quillon::crc32Text(body).toLatin1() + ',' + body);
    }
    return 0;
}
