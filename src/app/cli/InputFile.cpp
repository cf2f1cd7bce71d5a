#include "InputFile.h"

#include "Usage.h"

#include "platform/FileFacts.h"

namespace quillon::cli {

std::optional<QString> inputFileProblem(const QString& path, qint64 largest)
{
    const FileFacts facts = factsOf(path);
    if (!facts.found) return cannotReadText(path, facts.problem);
    if (facts.folder) return cannotReadText(path, QStringLiteral("it is a folder"));
    if (!facts.regular) return cannotReadText(path, QStringLiteral("not a regular file"));
    if (facts.size > largest) {
        return cannotReadText(path, QStringLiteral("larger than %1 MiB").arg(largest / (1024 * 1024)));
    }
    // Opening does not block even if the path was swapped for a FIFO since the look.
    if (const QString problem = openForReadingProblem(path); !problem.isEmpty()) return cannotReadText(path, problem);
    return std::nullopt;
}

} // namespace quillon::cli
