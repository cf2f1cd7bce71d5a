/*
 * Turns the arguments of one datafile call into a filled FileCipher and runs it in the chosen
 * direction. Wrong usage leaves as a thrown UsageError, while an input file problem or an Error
 * from the cipher becomes the status that failed() returns. Every argument is checked before the
 * output folder is touched, so a mistyped call changes nothing there.
 */
#include "DatafileCommandLine.h"

#include "CommandLine.h"
#include "InputFile.h"
#include "Usage.h"

#include "crypto/CryptoSettings.h"
#include "crypto/FileCipher.h"
#include "environment/OutputStaging.h"
#include "platform/Error.h"

#include <QFileInfo>

namespace quillon::cli {
namespace {

const char* const kHelp = "usage: quillon-cli datafile encrypt|decrypt [--kind K] [--cbc] [--no-crc] IN OUT\n"
                          "Protects or opens one of the program's data files (c01.dat, TaxAdd.dat) with the configured\n"
                          "data-file password. --kind K selects the kind 0 to 7 (default 5), --cbc the CBC cipher type\n"
                          "instead of AES, --no-crc leaves out the check value. Exit status: 0 done, 2 wrong usage, 3 failed.\n";

} // namespace

int DatafileCommandLine::run(const QStringList& args)
{
    CommandLine line(QStringLiteral("datafile"), kHelp);
    line.addValue({QStringLiteral("kind")}, QStringLiteral("K"));
    line.addFlag({QStringLiteral("cbc")});
    line.addFlag({QStringLiteral("no-crc")});
    if (!line.parse(args)) return code(ExitStatus::Clean);
    QStringList rest = line.positional();
    // The empty test must come first, since rest[0] needs at least one element.
    if (rest.isEmpty() || (rest[0] != QLatin1String("encrypt") && rest[0] != QLatin1String("decrypt")))
        throw UsageError(QStringLiteral("datafile: first say encrypt or decrypt"));
    // Taking the word out leaves only the paths: "encrypt a b" becomes "a b", which the count of
    // two below relies on.
    const bool encrypt = rest.takeFirst() == QLatin1String("encrypt");
    int kind = 5;
    if (line.isSet(QStringLiteral("kind"))) {
        bool ok = false;
        // toInt gives 0 for text such as "abc", and 0 is a valid kind, so only ok tells the two
        // apart.
        kind = line.value(QStringLiteral("kind")).toInt(&ok);
        if (!ok || kind < 0 || kind > 7) throw UsageError(QStringLiteral("datafile: --kind needs a number from 0 to 7"));
    }
    if (rest.size() != 2) throw UsageError(QStringLiteral("datafile: needs IN and OUT"));
    if (const auto problem = inputFileProblem(rest[0])) return failed(*problem);

    removeStaleOutputStaging(QFileInfo(rest[1]).absolutePath());
    FileCipher cipher;
    cipher.sourceFile = rest[0];
    cipher.destinationFile = rest[1];
    cipher.password = crypto_settings::dataFilePassword();
    // The cast checks nothing itself; the range test above keeps kind within 0 to 7.
    cipher.kind = DataFileKind(kind);
    cipher.cipherKind = line.isSet(QStringLiteral("cbc")) ? DataFileCipherKind::Cbc : DataFileCipherKind::Aes;
    cipher.checkCrc = !line.isSet(QStringLiteral("no-crc"));
    try {
        if (encrypt) cipher.encrypt();
        else cipher.decrypt();
    } catch (const Error& e) {
        return failed(e.message());
    }
    return code(ExitStatus::Clean);
}

} // namespace quillon::cli
