#include "environment/WorkingFile.h"

#include "environment/CleanupOnSignal.h"
#include "environment/FileHelpers.h"
#include "environment/FolderLayout.h"
#include "environment/PrivateFolder.h"
#include "environment/StagingFolder.h"
#include "environment/ThreadWorkingFolder.h"
#include "platform/Error.h"
#include "platform/ExclusiveFile.h"
#include "platform/FileCopy.h"
#include "platform/FileTexts.h"
#include "platform/Links.h"
#include "platform/OutputFile.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>

#include <atomic>

namespace quillon {
namespace {

constexpr int kAttempts = 1000;

// Numbers only grow within the process, so its threads never race for a name; other
// processes start elsewhere (time and chance) and a clash just takes the next number. One
// draw from the system's generator per run: Qt's global one would first be seeded from the
// CPU, slow on a virtual machine, and the steps need no more than a scramble of the last number.
std::atomic<qint64> lastNumber{0};

qint64 nextNumber()
{
    static const qint64 start = [] {
        QElapsedTimer clock;
        clock.start();
        return qint64(QRandomGenerator::system()->bounded(100000)) + clock.msecsSinceReference();
    }();
    qint64 last = lastNumber.load();
    qint64 mine;
    do {
        const quint64 mixed = quint64(last) * 0x9E3779B97F4A7C15ULL;
        mine = last == 0 ? start : last + 1 + qint64(mixed >> 60);
    } while (!lastNumber.compare_exchange_weak(last, mine));
    return mine;
}

QString createExclusively(const QString& folder, const QString& prefix)
{
    for (int i = 0; i < kAttempts; ++i) {
        const QString name = folder + prefix + QString::number(nextNumber());
        const NewFile made = createNewPrivateFile(name);
        if (made == NewFile::Created) return name;
        if (made == NewFile::Failed) break;
    }
    throw IoError(QStringLiteral("無法建立工作檔案:") + QDir::toNativeSeparators(folder));
}

// The Temp folder of a layout, made and checked private once per run and path: a batch
// then pays per file only for its file, and its jobs do not queue on the parent folder's
// lock for a mkdir that finds the folder there. `recheck` makes and checks it again.
QString privateTempFolder(const FolderLayout& layout, bool recheck)
{
    static QMutex lock;
    static QHash<QString, QString> checked; // working root + Temp folder -> the checked folder
    const QString key = layout.workingRoot() + QLatin1Char('\n') + layout.runTempFolder();
    QMutexLocker locker(&lock);
    if (!recheck) {
        if (const auto it = checked.constFind(key); it != checked.cend()) return *it;
    }
    checked.remove(key);
    if (!layout.workingRoot().isEmpty()) ensurePrivateFolder(layout.workingRoot());
    const QString folder = ensurePrivateFolder(layout.runTempFolder());
    checked.insert(key, folder);
    return folder;
}

bool isStale(const QFileInfo& info, const QDateTime& before)
{
    return info.lastModified() < before;
}

} // namespace

QString workingTempFolder()
{
    return privateTempFolder(folders(), false);
}

WorkingFile::WorkingFile(const QString& prefix)
{
    // A thread of a batch has its own folder, and there maybe the emptied copy of its last
    // filing; should the folder fail, the shared one serves.
    if (auto spare = ThreadWorkingFolder::takeSpare(prefix)) {
        m_path = spare->path;
        m_ticket = spare->ticket;
        return;
    }
    if (const QString own = ThreadWorkingFolder::current(); !own.isEmpty()) {
        try {
            m_path = createExclusively(own, prefix);
            m_ticket = registerCleanup(m_path);
            return;
        } catch (const IoError&) {
        }
    }
    const FolderLayout layout = folders();
    try {
        m_path = createExclusively(privateTempFolder(layout, false), prefix);
    } catch (const IoError&) {
        // The folder may have gone or changed since it was checked: check it again.
        m_path = createExclusively(privateTempFolder(layout, true), prefix);
    }
    m_ticket = registerCleanup(m_path);
}

WorkingFile::~WorkingFile()
{
    remove();
}

void WorkingFile::remove()
{
    if (m_path.isEmpty()) return;
    if (!ThreadWorkingFolder::current().isEmpty() && emptyOwnPrivateFile(m_path)
        && ThreadWorkingFolder::keepSpare({m_path, m_ticket})) {
        m_ticket = -1;
        m_path.clear();
        return;
    }
    // The name was created by this object in a folder of this user's alone: the file there is ours.
    QFile::remove(m_path);
    unregisterCleanup(m_ticket);
    m_ticket = -1;
    m_path.clear();
}

void WorkingFile::copyFrom(const QString& source)
{
    switch (copyIntoOwnFile(source, m_path)) {
    case CopyResult::Done:
        return;
    case CopyResult::CannotRead:
        throw IoError(cannotReadFileText(QDir::toNativeSeparators(source)));
    case CopyResult::CannotWrite:
        break;
    }
    throw IoError(cannotWriteFileText(QDir::toNativeSeparators(m_path), PathInText::AfterColon));
}

void removeStaleWorkingFiles(qint64 maxAgeSeconds)
{
    const QDateTime before = QDateTime::currentDateTime().addSecs(-maxAgeSeconds);
    const FolderLayout layout = folders();
    // Only folders of this user's alone are looked into: nothing of anybody else's is touched.
    const QString temp = layout.runTempFolder();
    if (privateFolderProblem(temp).isEmpty()) {
        // Names compared by hand: a name filter would compile a pattern at every start.
        QDirIterator it(temp, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            if (isLink(info) || !isStale(info, before)) continue;
            const QString name = info.fileName();
            if (info.isDir()) {
                if (name.startsWith(kThreadFolderPrefix)) deleteFolderTree(info.absoluteFilePath(), DeleteRetry{0, {}});
            } else if (name.startsWith(kWorkingCopyPrefix) || name.startsWith(kStagedFilePrefix)) {
                QFile::remove(info.absoluteFilePath());
            }
        }
    }
    const QString staging = stagingParent(layout.workingFolder());
    if (privateFolderProblem(staging).isEmpty()) {
        const QDir dir(staging);
        for (const QFileInfo& info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
            if (!isLink(info) && isStale(info, before)) deleteFolderTree(info.absoluteFilePath(), DeleteRetry{0, {}});
    }
}

} // namespace quillon
