/*
 * Loads a table of BAN and VAN pairs from a private text file and looks VANs up in it. load()
 * checks the file before opening it and stops at the first bad line; with nothing loaded, vanFor()
 * finds nothing.
 */
#include "VanFile.h"

#include "Usage.h"
#include "environment/InputFile.h"

#include "platform/FileFacts.h"

#include <QFile>
#include <QRegularExpression>

namespace quillon::cli {

std::optional<QString> VanFile::load(const QString& path)
{
    if (const auto problem = inputFileProblem(path)) return problem;
    if (!factsOf(path).found) return cannotReadText(path);
    if (!ownerOnly(path)) {
        return QStringLiteral("%1 can be read by others; make it private (%2)").arg(path, makeOwnerOnlyCommand(path));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return cannotReadText(path);
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    int lineNo = 0;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        // Counted before blank and # lines are skipped, so the number in a message is the one an
        // editor shows.
        ++lineNo;
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList parts = line.split(blanks);
        // The VAN itself is never repeated in a message.
        if (parts.size() != 2) return QStringLiteral("%1 line %2: not \"BAN VAN\"").arg(path).arg(lineNo);
        // A BAN listed twice keeps its later VAN.
        m_vans.insert(parts[0], parts[1]);
    }
    return std::nullopt;
}

std::optional<QString> VanFile::vanFor(const QString& ban) const
{
    const auto it = m_vans.constFind(ban);
    if (it == m_vans.constEnd()) return std::nullopt;
    return *it;
}

} // namespace quillon::cli
