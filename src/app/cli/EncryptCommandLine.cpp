/*
 * Seals a plain filing under a VAN, in the container form or, with --legacy, the older one. The
 * input must first pass as a plain filing for the BAN in its name unless --force is set; then the
 * VAN is obtained and its form checked. Only after that is the output folder swept and
 * encryptFiling called, so a refused file or VAN leaves the folder alone.
 */
#include "EncryptCommandLine.h"

#include "CommandLine.h"
#include "InputFile.h"
#include "Terminal.h"
#include "Usage.h"

#include "crypto/SealedFiling.h"
#include "environment/OutputStaging.h"
#include "formatdef/IdHelpers.h"
#include "platform/Error.h"

#include <QFileInfo>

namespace quillon::cli {
namespace {

const char* const kHelp = "usage: quillon-cli encrypt [--legacy] [--van-stdin] [--force] IN OUT\n"
                          "Seals a plain filing with the company's VAN as an AES container (or, with --legacy, in the\n"
                          "legacy CBC form). The VAN is 9 letters, digits or signs, as the desktop program's VAN prompt\n"
                          "takes it: asked twice on the terminal without echo, or read from the first line of standard\n"
                          "input with --van-stdin. A file that is not a plain filing for the BAN of its name is taken\n"
                          "for one sealed already and refused; --force seals it all the same.\n"
                          "Exit status: 0 done, 2 wrong usage, 3 failed.\n";

// Returns the VAN only when both hidden entries match, since a typing slip would go unseen and
// seal the filing under an unintended VAN. A missing second entry counts as a mismatch.
std::optional<QString> askVanTwice()
{
    const std::optional<QString> first = askHidden(QStringLiteral("VAN: "));
    if (!first) return std::nullopt;
    const std::optional<QString> second = askHidden(QStringLiteral("VAN again: "));
    if (!second || *second != *first) {
        complain(QStringLiteral("the two VANs differ"));
        return std::nullopt;
    }
    return first;
}

} // namespace

int EncryptCommandLine::run(const QStringList& args)
{
    CommandLine line(QStringLiteral("encrypt"), kHelp);
    line.addFlag({QStringLiteral("legacy")});
    line.addFlag({QStringLiteral("van-stdin")});
    line.addFlag({QStringLiteral("force")});
    if (!line.parse(args)) return code(ExitStatus::Clean);
    const QStringList io = line.positional();
    if (io.size() != 2) throw UsageError(QStringLiteral("encrypt: needs IN and OUT"));
    if (const auto problem = inputFileProblem(io[0])) return failed(*problem);
    // With --force the short circuit skips isPlainFiling altogether, so the content is not looked
    // at here.
    if (!line.isSet(QStringLiteral("force")) && !isPlainFiling(io[0], banOfFileName(io[0]))) {
        return failed(QStringLiteral("%1 is not a plain filing for BAN %2 (sealed already?); --force seals it all the same")
                          .arg(io[0], banOfFileName(io[0])));
    }

    const bool fromStdin = line.isSet(QStringLiteral("van-stdin"));
    if (!fromStdin && !stdinIsTerminal()) return failed(vanNeededText());
    // Piped input is read once, with no second entry to compare. After a mismatch at the prompts
    // the result is empty, so the next line ends the run.
    const std::optional<QString> van = fromStdin ? readStdinLine() : askVanTwice();
    if (!van || van->isEmpty()) return failed(noVanText());
    // Tested after the empty case, so that a missing VAN gets its own message rather than this
    // one.
    if (!isWellFormedVan(*van)) return failed(QStringLiteral("a VAN is 9 letters, digits or signs"));
    removeStaleOutputStaging(QFileInfo(io[1]).absolutePath());
    try {
        encryptFiling(io[1], io[0], *van, line.isSet(QStringLiteral("legacy")));
    } catch (const Error& e) {
        return failed(e.message());
    }
    return code(ExitStatus::Clean);
}

} // namespace quillon::cli
