/*
 * Opens a sealed filing into an owner-only output file, with a VAN taken from the terminal or from
 * standard input. The arguments, the input file and the VAN are settled in that order before
 * anything happens in the output folder, so an early failure leaves an existing OUT as it was.
 * Failures after the usage checks end in failed().
 */
#include "DecryptCommandLine.h"

#include "CommandLine.h"
#include "InputFile.h"
#include "Terminal.h"
#include "Usage.h"

#include "crypto/SealedFiling.h"
#include "environment/OutputStaging.h"
#include "platform/Error.h"
#include "platform/OutputFile.h"

#include <QFileInfo>

namespace quillon::cli {
namespace {

const char* const kHelp = "usage: quillon-cli decrypt [--van-stdin] IN OUT\n"
                          "Decrypts a sealed filing (AES container or legacy form) with the company's VAN.\n"
                          "The VAN is asked on the terminal without echo, or read from the first line of standard\n"
                          "input with --van-stdin. OUT is created readable by its owner only (mode 0600).\n"
                          "Exit status: 0 done, 2 wrong usage, 3 failed.\n";

} // namespace

int DecryptCommandLine::run(const QStringList& args)
{
    CommandLine line(QStringLiteral("decrypt"), kHelp);
    line.addFlag({QStringLiteral("van-stdin")});
    if (!line.parse(args)) return code(ExitStatus::Clean);
    const QStringList io = line.positional();
    if (io.size() != 2) throw UsageError(QStringLiteral("decrypt: needs IN and OUT"));
    if (const auto problem = inputFileProblem(io[0])) return failed(*problem);

    const bool fromStdin = line.isSet(QStringLiteral("van-stdin"));
    // Without a terminal there is nobody to prompt, so the run stops here unless --van-stdin was
    // given.
    if (!fromStdin && !stdinIsTerminal()) return failed(vanNeededText());
    const std::optional<QString> van = fromStdin ? readStdinLine() : askHidden(QStringLiteral("VAN: "));
    // A VAN that could not be read and an empty one end alike; past this line *van may be
    // dereferenced.
    if (!van || van->isEmpty()) return failed(noVanText());

    // The plain text is private from its first byte. Not synced to disk: an ordinary output,
    // as any copy leaves it; the sealed file stays.
    removeStaleOutputStaging(QFileInfo(io[1]).absolutePath());
    OutputFile plain(io[1], OutputFile::Access::OwnerOnly, OutputFile::Durability::Buffered);
    if (!plain.open()) return failed(cannotWriteBesideText(io[1]));
    try {
        // The output comes first here, the reverse of IN OUT on the command line.
        decryptFiling(plain, io[0], *van);
    } catch (const Error& e) {
        return failed(e.message());
    }
    return code(ExitStatus::Clean);
}

} // namespace quillon::cli
