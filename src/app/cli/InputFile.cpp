#include "InputFile.h"

#include "platform/FileFacts.h"

namespace quillon::cli {

std::optional<QString> inputFileProblem(const QString& path)
{
    const FileFacts facts = factsOf(path);
    if (!facts.found) return QStringLiteral("cannot read %1: %2").arg(path, facts.problem);
    if (facts.folder) return QStringLiteral("cannot read %1: it is a folder").arg(path);
    if (!facts.regular) return QStringLiteral("cannot read %1: not a regular file").arg(path);
    if (facts.size > kLargestInput) {
        return QStringLiteral("cannot read %1: larger than %2 MiB").arg(path).arg(kLargestInput / (1024 * 1024));
    }
    // Opening does not block even if the path was swapped for a FIFO since the look.
    if (const QString problem = openForReadingProblem(path); !problem.isEmpty())
        return QStringLiteral("cannot read %1: %2").arg(path, problem);
    return std::nullopt;
}

} // namespace quillon::cli
