/*
 * Seals and opens filings for callers that have only standard types: paths and VAN become Qt
 * strings, the input is checked, and the overloads taking Qt types do the work. Their `Error`
 * leaves here as a `Failure` with the same message.
 */
#include "quillon/Verifier.h"

#include "Text.h"

#include "crypto/SealedFiling.h"
#include "environment/InputFile.h"
#include "platform/Error.h"
#include "platform/OutputFile.h"

namespace quillon {
namespace {

[[noreturn]] void fail(const QString& message)
{
    throw Failure(api::toUtf8(message));
}

} // namespace

void decryptFiling(const std::filesystem::path& sealed, const std::filesystem::path& plain, std::string_view van)
{
    const QString in = api::fromPath(sealed), out = api::fromPath(plain);
    // Input and VAN are checked before the output is opened, so a bad argument never touches the
    // target.
    if (const auto problem = inputFileProblem(in)) fail(*problem);
    if (van.empty()) fail(QStringLiteral("no VAN given"));
    // Through the one writer of outputs: private from its first byte, never through a link,
    // and in the target's place only when whole.
    OutputFile file(out, OutputFile::Access::OwnerOnly, OutputFile::Durability::Buffered);
    if (!file.open()) fail(QStringLiteral("cannot write into the folder of %1").arg(out));
    try {
        // The argument types pick the overload that takes an `OutputFile`, so this is no
        // recursion.
        quillon::decryptFiling(file, in, api::fromUtf8(van));
    } catch (const Error& e) {
        fail(e.message());
    }
}

void encryptFiling(const std::filesystem::path& plain, const std::filesystem::path& sealed, std::string_view van, bool legacy)
{
    const QString in = api::fromPath(plain), out = api::fromPath(sealed);
    if (const auto problem = inputFileProblem(in)) fail(*problem);
    const QString key = api::fromUtf8(van);
    // Stricter than opening, which refuses only an empty VAN: a malformed key must not seal a
    // filing.
    if (!isWellFormedVan(key)) fail(QStringLiteral("a VAN is 9 letters, digits or signs"));
    try {
        // The target comes first here, the reverse of this function's own parameters.
        quillon::encryptFiling(out, in, key, legacy);
    } catch (const Error& e) {
        fail(e.message());
    }
}

} // namespace quillon
