#include "environment/ThreadWorkingFolder.h"

#include "environment/CleanupOnSignal.h"
#include "environment/FolderLayout.h"
#include "environment/PrivateFolder.h"
#include "environment/WorkingFile.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#if !defined(Q_OS_WIN)
#include <cstdlib>
#endif

namespace quillon {
namespace {

thread_local ThreadWorkingFolder* t_current = nullptr;

// A fresh name, created exclusively with mode 0700; empty when none could be made.
QString makeFreshFolder(const QString& templatePath)
{
#if !defined(Q_OS_WIN)
    // mkdtemp itself: QTemporaryDir would seed Qt's global generator from the CPU first, a
    // tenth of a verify's start on a virtual machine.
    QByteArray path = QFile::encodeName(templatePath);
    if (!::mkdtemp(path.data())) return QString();
    return QFile::decodeName(path);
#else
    QTemporaryDir dir(templatePath);
    if (!dir.isValid()) return QString();
    dir.setAutoRemove(false);
    return dir.path();
#endif
}

} // namespace

ThreadWorkingFolder::ThreadWorkingFolder() : m_outer(t_current)
{
    t_current = this;
}

void ThreadWorkingFolder::make()
{
    m_tried = true;
    try {
        const QString made = makeFreshFolder(workingTempFolder() + kThreadFolderPrefix + QStringLiteral("XXXXXX"));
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
    if (!t_current || !t_current->m_spare || !t_current->m_spare->path.startsWith(t_current->m_path + prefix))
        return std::nullopt;
    std::optional<Spare> spare = std::move(t_current->m_spare);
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
