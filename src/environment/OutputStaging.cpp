/*
 * Sweeps one folder for staging entries left behind, picked by name prefix and then narrowed by
 * link, owner, age and kind before anything is deleted.
 */
#include "environment/OutputStaging.h"

#include "environment/FileHelpers.h"
#include "environment/PrivateFolder.h"
#include "platform/FileReplace.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quillon {

void removeStaleOutputStaging(const QString& folder, qint64 maxAgeSeconds)
{
    const QDateTime before = QDateTime::currentDateTime().addSecs(-maxAgeSeconds);
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList names = dir.entryList({kOutputStagingPrefix + QLatin1Char('*')},
                                            QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString path = dir.absoluteFilePath(name);
        const EntryFacts facts = entryFacts(path);
        // Comes before the age test because QFileInfo follows links and would report the target's
        // time.
        if (facts.link || !facts.ownedByUser) continue;
        const QFileInfo info(path);
        // Younger entries may belong to a run still at work, so they stay.
        if (info.lastModified() >= before) continue;
        if (facts.folder && privateFolderProblem(path).isEmpty()) deleteFolderTree(path, DeleteRetry{0, {}});
        else if (facts.regular) QFile::remove(path);
    }
}

} // namespace quillon
