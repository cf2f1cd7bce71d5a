#include "environment/ThreadWorkingFolder.h"

#include "environment/CleanupOnSignal.h"
#include "environment/FolderLayout.h"
#include "environment/PrivateFolder.h"
#include "environment/WorkingFile.h"
#include "platform/Error.h"

#include <QDir>
#include <QTemporaryDir>

namespace quillon {
namespace {

thread_local ThreadWorkingFolder* t_current = nullptr;
thread_local QString t_currentPath;

} // namespace

ThreadWorkingFolder::ThreadWorkingFolder() : m_outer(t_current)
{
    try {
        // mkdtemp below the checked folder: a fresh name, created exclusively with mode 0700.
        QTemporaryDir dir(workingTempFolder() + kThreadFolderPrefix + QStringLiteral("XXXXXX"));
        if (!dir.isValid()) return;
        dir.setAutoRemove(false);
        const QString path = withTrailingSeparator(dir.path());
        if (!privateFolderProblem(path).isEmpty()) {
            QDir().rmdir(path);
            return;
        }
        m_path = path;
    } catch (const IoError&) {
        return; // the shared folder will tell its problem when a file is made
    }
    m_ticket = registerCleanup(m_path);
    t_current = this;
    t_currentPath = m_path;
}

ThreadWorkingFolder::~ThreadWorkingFolder()
{
    if (m_path.isEmpty()) return;
    // Its working files went with their objects; a folder still holding one stays for the
    // stale clean-up rather than having somebody's file removed here.
    QDir().rmdir(m_path);
    unregisterCleanup(m_ticket);
    t_current = m_outer;
    t_currentPath = m_outer ? m_outer->m_path : QString();
}

QString ThreadWorkingFolder::current()
{
    return t_currentPath;
}

} // namespace quillon
