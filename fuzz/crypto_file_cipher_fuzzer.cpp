// The password file cipher of the data files, with and without the leading check value
// (without it, the check block and the body decoding are reached directly).
#include "crypto/FileCipher.h"
#include "platform/Error.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    for (bool checkCrc : {true, false}) {
        quillon::FileCipher e;
        e.kind = quillon::DataFileKind::Kind5;
        e.checkCrc = checkCrc;
        e.password = QStringLiteral("grovelint");
        try {
            e.decryptBytes(input);
        } catch (const quillon::Error&) {}
    }
    return 0;
}
