// Upload.Ini as another program may have left it: any bytes. Read unchanged they give the same
// bytes back; after setting a key, that key reads the value and setting it again changes nothing.
#include "environment/IniLines.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    quillon::IniLines lines(bytes);
    if (lines.bytes() != bytes) __builtin_trap();
    (void)lines.value("SSL", "PROXY_IP");
    lines.setValue("SSL", "PROXY_IP", "10.0.0.1");
    lines.setValue("SSL", "PROXY_PORT", "");
    if (lines.value("SSL", "PROXY_IP") != QByteArray("10.0.0.1")) __builtin_trap();
    if (lines.value("SSL", "PROXY_PORT") != QByteArray("")) __builtin_trap();
    const QByteArray once = lines.bytes();
    quillon::IniLines again(once);
    if (again.setValue("SSL", "PROXY_IP", "10.0.0.1") || again.bytes() != once) __builtin_trap();
    return 0;
}
