#include "DecryptCommandLine.h"

#include "CommandLine.h"
#include "InputFile.h"
#include "Terminal.h"
#include "Usage.h"

#include "crypto/SealedFiling.h"
#include "platform/Error.h"
#include "platform/ReplaceFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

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
    if (!fromStdin && !stdinIsTerminal()) return failed(QStringLiteral("a VAN is needed: give --van-stdin or run on a terminal"));
    const std::optional<QString> van = fromStdin ? readStdinLine() : askHidden(QStringLiteral("VAN: "));
    if (!van || van->isEmpty()) return failed(QStringLiteral("no VAN given"));

    // The plain text is written into a private file beside OUT (created exclusively), which
    // takes OUT's name only when it is whole.
    QTemporaryFile plain(QDir(QFileInfo(io[1]).absolutePath()).filePath(QStringLiteral(".quillon-decrypt-XXXXXX")));
    if (!plain.open()) return failed(QStringLiteral("cannot write into the folder of %1").arg(io[1]));
    try {
        decryptFiling(plain, io[0], *van);
    } catch (const Error& e) {
        return failed(e.message());
    }
    // Not synced to disk: an ordinary output, as openssl or cp leave it; the sealed file stays.
    if (!plain.flush()) return failed(QStringLiteral("無法寫入檔案 \"%1\".").arg(plain.fileName()));
    // One step from the old OUT to the new: there is never a moment without OUT. Closed
    // first: Windows moves no file that is still open.
    plain.close();
    if (!replaceInOneStep(plain.fileName(), io[1])) return failed(QStringLiteral("cannot write %1").arg(io[1]));
    plain.setAutoRemove(false);
    return code(ExitStatus::Clean);
}

} // namespace quillon::cli
