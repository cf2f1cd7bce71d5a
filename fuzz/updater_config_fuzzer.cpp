// TAX.xml as the updater reads it: any bytes through the element-tree reader and the typed
// views, then written back.
#include "startup/UpdaterConfig.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    auto doc = quillon::UpdaterConfig::parse(bytes);
    if (!doc) return 0;
    (void)doc->sysInfo().exePath();
    (void)doc->sysUpdate().questionTag();
    auto list = doc->chkCompVerList();
    for (int i = 0; i < list.count() && i < 100; ++i) (void)list[i].compVer();
    (void)quillon::UpdaterConfig::parse(doc->toXml());
    return 0;
}
