// TAX.xml as the updater reads it: any bytes through the element-tree reader and the typed
// views, then written back.
#include "startup/UpdaterConfig.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    auto doc = quillon::TXMLDURUzizivaType::Parse(bytes);
    if (!doc) return 0;
    (void)doc->SysInfo().ExePath();
    (void)doc->SysUpdate().QuestionTag();
    auto list = doc->ChkCompVerList();
    for (int i = 0; i < list.Count() && i < 100; ++i) (void)list[i].CompVer();
    (void)quillon::TXMLDURUzizivaType::Parse(doc->ToXml());
    return 0;
}
