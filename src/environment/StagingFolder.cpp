/*
 * Gives each export a folder of its own below a shared parent and ties it to the signal clean-up
 * until it is removed. An empty m_path marks an object whose folder is gone, which makes
 * removeFolder and the destructor harmless afterwards.
 */
#include "environment/StagingFolder.h"

#include "environment/CleanupOnSignal.h"
#include "environment/FileHelpers.h"
#include "environment/FolderLayout.h"
#include "environment/PrivateFolder.h"
#include "environment/SharedSettings.h"
#include "platform/Error.h"
#include "platform/ExclusiveFile.h"
#include "platform/FileTexts.h"

#include <QDir>
#include <QFile>
#include <QList>

namespace quillon {

QString stagingParent(const QString& workingFolder)
{
    return withTrailingSeparator(workingFolder) + productCode() + QStringLiteral("PDF/");
}

StagingFolder::StagingFolder(const QString& workingFolder) : m_parent(stagingParent(workingFolder))
{
    // Another export may remove the shared parent the moment it is empty: try again then.
    for (int attempt = 0; attempt < 5 && m_path.isEmpty(); ++attempt) {
        // A folder that fails its check throws out of the loop at once; only an empty result from
        // makeFreshPrivateFolder leads to another attempt.
        ensurePrivateFolder(workingFolder);
        ensurePrivateFolder(m_parent);
        const QString made = makeFreshPrivateFolder(m_parent + QStringLiteral("export-XXXXXX"));
        if (!made.isEmpty()) m_path = withTrailingSeparator(made);
    }
    if (m_path.isEmpty()) throw IoError(cannotMakeFolderText(QDir::toNativeSeparators(m_parent)));
    m_ticket = registerOwnFolderCleanup(m_path);
}

StagingFolder::~StagingFolder()
{
    if (m_path.isEmpty()) return;
    // The contents go first because rmdir takes only empty folders.
    deleteFolderTree(m_path, DeleteRetry{0, {}});
    removeFolder();
}

void StagingFolder::track(const QString& file)
{
    m_fileTickets.append(registerCleanup(file));
}

void StagingFolder::removeFolder()
{
    if (m_path.isEmpty()) return;
    QDir().rmdir(m_path);
    // Fails without harm while another export still has its folder in the parent.
    QDir().rmdir(m_parent);
    for (int t : m_fileTickets) unregisterCleanup(t);
    m_fileTickets.clear();
    unregisterCleanup(m_ticket);
    m_ticket = -1;
    m_path.clear();
}

} // namespace quillon
