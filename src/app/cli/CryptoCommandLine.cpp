// quillon-cli decrypt / encrypt / datafile: the filing container and the password file
// cipher, for preparing and inspecting sealed filings and the protected installation files.
#include "Commands.h"
#include "Terminal.h"
#include "Usage.h"

#include "crypto/CryptoSettings.h"
#include "crypto/FileCipher.h"
#include "crypto/SealedFiling.h"
#include "platform/Error.h"

#include <cstdio>

namespace quillon::cli {
namespace {

const char* const kDecryptHelp =
    "usage: quillon-cli decrypt [--van-stdin] IN OUT\n"
    "Decrypts a sealed filing (AES container or legacy form) with the company's VAN.\n"
    "The VAN is asked on the terminal without echo, or read from the first line of standard\n"
    "input with --van-stdin. Exit status: 0 done, 2 wrong usage, 3 failed.\n";
const char* const kEncryptHelp =
    "usage: quillon-cli encrypt [--legacy] [--van-stdin] IN OUT\n"
    "Seals a plain filing with the company's VAN as an AES container (or, with --legacy, in the\n"
    "legacy CBC form). Exit status: 0 done, 2 wrong usage, 3 failed.\n";
const char* const kDatafileHelp =
    "usage: quillon-cli datafile encrypt|decrypt [--kind K] [--cbc] [--no-crc] IN OUT\n"
    "Protects or opens one of the program's data files (c01.dat, TaxAdd.dat) with the configured\n"
    "data-file password. --kind K selects the kind 0 to 7 (default 5), --cbc the CBC cipher type\n"
    "instead of AES, --no-crc leaves out the check value. Exit status: 0 done, 2 wrong usage, 3 failed.\n";

// Looks for --help anywhere among the arguments and runs before they are parsed, so help wins over
// wrong usage: "decrypt --help --nonsense" prints the help and ends with 0.
bool wantsHelp(const QStringList& args, const char* help)
{
    if (!args.contains(QStringLiteral("--help"))) return false;
    std::fputs(help, stdout);
    return true;
}

// Splits flags from the two paths; unknown flags are wrong usage.
QStringList paths(const QString& command, const QStringList& args, const QStringList& flags, QStringList& given)
{
    QStringList rest;
    for (const QString& a : args) {
        // Only a double dash marks a flag; anything else counts as a path. The paths keep their
        // order, so the result is IN, then OUT, wherever the flags stand between them.
        if (a.startsWith(QLatin1String("--"))) {
            if (!flags.contains(a)) throw UsageError(QStringLiteral("%1: unknown option %2").arg(command, a));
            given.append(a);
        } else {
            rest.append(a);
        }
    }
    if (rest.size() != 2) throw UsageError(QStringLiteral("%1: needs IN and OUT").arg(command));
    return rest;
}

std::optional<QString> readVan(bool fromStdin)
{
    return fromStdin ? readStdinLine() : askHidden(QStringLiteral("VAN: "));
}

// The shared body of decrypt and encrypt. Flags and paths are checked before the VAN is read, so
// wrong usage ends the run without a prompt. UsageError passes through to the caller, while an
// Error from the filing functions becomes a message and a failure status.
int sealOrOpen(const QString& command, const QStringList& args, bool encrypt)
{
    QStringList flags;
    // --legacy is accepted for sealing only; decrypt refuses it as an unknown option, and
    // decryptFiling is given no hint of the form.
    const QStringList io = paths(command, args,
                                 encrypt ? QStringList{"--legacy", "--van-stdin"} : QStringList{"--van-stdin"}, flags);
    const std::optional<QString> van = readVan(flags.contains(QStringLiteral("--van-stdin")));
    // An absent VAN and an empty line are treated alike, before either path is handed on.
    if (!van || van->isEmpty()) return failed(QStringLiteral("no VAN given"));
    try {
        // Both functions take the destination first and the source second, the reverse of IN OUT
        // on the command line.
        if (encrypt) encryptFiling(io[1], io[0], *van, flags.contains(QStringLiteral("--legacy")));
        else decryptFiling(io[1], io[0], *van);
    } catch (const Error& e) {
        return failed(e.message());
    }
    return 0;
}

} // namespace

int runDecrypt(const QStringList& args)
{
    if (wantsHelp(args, kDecryptHelp)) return 0;
    return sealOrOpen(QStringLiteral("decrypt"), args, false);
}

int runEncrypt(const QStringList& args)
{
    if (wantsHelp(args, kEncryptHelp)) return 0;
    return sealOrOpen(QStringLiteral("encrypt"), args, true);
}

int runDatafile(const QStringList& args)
{
    if (wantsHelp(args, kDatafileHelp)) return 0;
    // The direction has to be the very first argument: "datafile --cbc encrypt a b" is wrong
    // usage. The emptiness test must come first, as args[0] needs an element.
    if (args.isEmpty() || (args[0] != QLatin1String("encrypt") && args[0] != QLatin1String("decrypt")))
        throw UsageError(QStringLiteral("datafile: first say encrypt or decrypt"));
    const bool encrypt = args[0] == QLatin1String("encrypt");
    QStringList rest = args.mid(1);
    int kind = 5;
    // --kind is taken out here because paths() knows only flags without a value and would count K
    // as a third path. One occurrence is removed; a second --kind stays in the list and is refused
    // there as unknown.
    const qsizetype k = rest.indexOf(QStringLiteral("--kind"));
    if (k >= 0) {
        bool ok = false;
        // With nothing after --kind, toInt is not called and ok stays false. A word such as "x"
        // also leaves ok false, and 9 parses but lies above 7, so all three end as wrong usage.
        kind = k + 1 < rest.size() ? rest[k + 1].toInt(&ok) : -1;
        if (!ok || kind < 0 || kind > 7) throw UsageError(QStringLiteral("datafile: --kind needs a number from 0 to 7"));
        rest.remove(k, 2);
    }
    QStringList flags;
    const QStringList io = paths(QStringLiteral("datafile"), rest, {"--cbc", "--no-crc"}, flags);

    FileCipher cipher;
    cipher.sourceFile = io[0];
    cipher.destinationFile = io[1];
    cipher.password = crypto_settings::dataFilePassword();
    // The cast checks nothing itself; it relies on the range test above, or on the default of 5.
    cipher.kind = DataFileKind(kind);
    cipher.cipherKind = flags.contains(QStringLiteral("--cbc")) ? DataFileCipherKind::Cbc : DataFileCipherKind::Aes;
    cipher.checkCrc = !flags.contains(QStringLiteral("--no-crc"));
    try {
        if (encrypt) cipher.encrypt();
        else cipher.decrypt();
    } catch (const Error& e) {
        return failed(e.message());
    }
    return 0;
}

} // namespace quillon::cli
