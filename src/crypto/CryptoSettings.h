#pragma once
// Keys and built-in defaults of the cipher settings. The values must equal those of the
// other programs that write or read the same files; Quillon.ini may override any of them.
// None of these values is ever logged or shown.
#include "platform/Settings.h"

namespace quillon::crypto_settings {

// Seals the header of the AES filing container.
inline QString headerPassword()
{
    return settingValue(QStringLiteral("Crypto/HeaderPassword"), QStringLiteral("mirk19960823QPV512"));
}
// Mixed into both keys of the legacy CBC filing form.
inline QString legacySalt()
{
    return settingValue(QStringLiteral("Crypto/LegacySalt"), QStringLiteral("HarborLanterns"));
}
// Mixed into the AES key and IV.
inline QString keyDerivationSalt()
{
    return settingValue(QStringLiteral("Crypto/KeySalt"), QStringLiteral("GlimmerOakField"));
}
// Password of the system's own protected data files (message table, tax-office table).
inline QString dataFilePassword()
{
    return settingValue(QStringLiteral("Crypto/DataFilePassword"), QStringLiteral("grovelint"));
}

// Built-in values of the password file cipher.
inline QString fileCipherCommonHead()
{
    return settingValue(QStringLiteral("Crypto/FileCipherCommonHead"), QStringLiteral("OrchardLamp#14"));
}
inline QString fileCipherHeadKind3()
{
    return settingValue(QStringLiteral("Crypto/FileCipherHeadKind3"), QStringLiteral("Brook#Hd10"));
}
inline QString fileCipherPasswordKind0()
{
    return settingValue(QStringLiteral("Crypto/FileCipherPasswordKind0"), QStringLiteral("Tulip#Key11"));
}
inline QString fileCipherPasswordKind6()
{
    return settingValue(QStringLiteral("Crypto/FileCipherPasswordKind6"), QStringLiteral("Meadow#Pass#Six#18"));
}
// Initial PW of a fresh password file cipher component.
inline QString fileCipherDefaultPassword()
{
    return settingValue(QStringLiteral("Crypto/FileCipherDefaultPassword"), QStringLiteral("Tulip Clock"));
}

} // namespace quillon::crypto_settings
