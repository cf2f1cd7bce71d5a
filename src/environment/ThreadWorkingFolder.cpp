/*
 * Gives a thread a private folder on first request and lets it reuse one emptied file there. Live
 * objects on a thread form a stack through m_outer, and the static functions serve the innermost
 * one. They must therefore be destroyed on their own thread, in reverse order of construction.
 */
#include "environment/ThreadWorkingFolder.h"

#include "environment/CleanupOnSignal.h"
#include "environment/FolderLayout.h"
#include "environment/PrivateFolder.h"
#include "environment/WorkingFile.h"
#include "platform/Error.h"
#include "platform/ExclusiveFile.h"

#include <QDir>
#include <QFile>

namespace quillon {
namespace {

thread_local ThreadWorkingFolder* t_current = nullptr;

} // namespace

ThreadWorkingFolder::ThreadWorkingFolder() : m_outer(t_current)
{
    t_current = this;
}

void ThreadWorkingFolder::make()
{
    // Set before the attempt, so a failure is not repeated at every request; m_path then stays
    // empty and the caller falls back to the shared folder.
    m_tried = true;
    try {
        const QString made = makeFreshPrivateFolder(workingTempFolder() + kThreadFolderPrefix + QStringLiteral("XXXXXX"));
        if (made.isEmpty()) return;
        const QString path = withTrailingSeparator(made);
        if (!privateFolderProblem(path).isEmpty()) {
            QDir().rmdir(path);
            return;
        }
        m_path = path;
    } catch (const IoError&) {
        return; // the shared folder will tell its problem when a file is made
    }
    m_ticket = registerOwnFolderCleanup(m_path);
}

ThreadWorkingFolder::~ThreadWorkingFolder()
{
    t_current = m_outer;
    if (m_path.isEmpty()) return;
    if (m_spare) {
        // The spare has to go before the rmdir below, which would fail on a folder that still
        // holds it.
        QFile::remove(m_spare->path);
        unregisterCleanup(m_spare->ticket);
    }
    // Its working files went with their objects; a folder still holding one stays for the
    // stale clean-up rather than having somebody's file removed here.
    QDir().rmdir(m_path);
    unregisterCleanup(m_ticket);
}

QString ThreadWorkingFolder::current()
{
    if (!t_current) return {};
    if (!t_current->m_tried) t_current->make();
    return t_current->m_path;
}

std::optional<ThreadWorkingFolder::Spare> ThreadWorkingFolder::takeSpare(const QString& prefix)
{
    // A spare with another prefix stays kept for a later request.
    if (!t_current || !t_current->m_spare || !t_current->m_spare->path.startsWith(t_current->m_path + prefix))
        return std::nullopt;
    std::optional<Spare> spare = std::move(t_current->m_spare);
    // Moving from an optional leaves it engaged, so without the reset keepSpare would still find
    // the place taken.
    t_current->m_spare.reset();
    return spare;
}

bool ThreadWorkingFolder::keepSpare(const Spare& spare)
{
    if (!t_current || t_current->m_spare || !spare.path.startsWith(t_current->m_path)) return false;
    t_current->m_spare = spare;
    return true;
}

} // namespace quillon
