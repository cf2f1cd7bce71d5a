#pragma once
// The proxy lines of Upload.Ini, the suite's shared INI file in the root folder. Only the
// keys PROXY_IP and PROXY_PORT of section SSL are ever changed; the rest of the file belongs
// to other programs and is kept byte for byte. The file is in the ANSI code page.
#include <QString>

namespace quillon {

struct UploadIni {
    QString proxyAddress; // PROXY_IP of section SSL, empty when absent
    QString proxyPort;    // PROXY_PORT of section SSL, empty when absent

    // The proxy keys of the file at `path`; both empty when it is missing or unreadable.
    static UploadIni read(const QString& path);

    // Splits a registry proxy ("address:port", "address port" or "address") and makes the
    // file's keys read its pieces. The file is replaced (never left half-written) only when a
    // value changes; a missing file is created, one that cannot be read is left alone. A
    // piece holding a line break would write lines of its own: such a proxy is not written.
    // Gives the keys as they now read.
    static UploadIni writeProxy(const QString& path, const QString& proxy);
};

} // namespace quillon
