#include "environment/WorkingFile.h"

#include "environment/CleanupOnSignal.h"
#include "environment/FileHelpers.h"
#include "environment/FolderLayout.h"
#include "environment/PrivateFolder.h"
#include "environment/StagingFolder.h"
#include "environment/ThreadWorkingFolder.h"
#include "platform/Error.h"
#include "platform/FileTexts.h"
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

#if !defined(Q_OS_WIN)
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillon {
namespace {

constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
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
        QFile file(name);
        // O_CREAT | O_EXCL: never opens a file or link that is already there.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kPrivateFile)) return name;
        if (QFileInfo(name).exists() || QFileInfo(name).isSymLink()) continue;
        break;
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

#if !defined(Q_OS_WIN)
namespace {

// Empties the copy for the thread's next filing, when it is still a plain private file of ours.
bool emptyForReuse(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    const bool fit = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0
                     && st.st_nlink == 1 && ::ftruncate(fd, 0) == 0;
    ::close(fd);
    return fit;
}

} // namespace
#endif

void WorkingFile::remove()
{
    if (m_path.isEmpty()) return;
#if !defined(Q_OS_WIN)
    if (!ThreadWorkingFolder::current().isEmpty() && emptyForReuse(m_path)
        && ThreadWorkingFolder::keepSpare({m_path, m_ticket})) {
        m_ticket = -1;
        m_path.clear();
        return;
    }
#endif
    // The name was created by this object in a folder of this user's alone: the file there is ours.
    QFile::remove(m_path);
    unregisterCleanup(m_ticket);
    m_ticket = -1;
    m_path.clear();
}

#if !defined(Q_OS_WIN)
namespace {

// The copy through plain descriptors: QFile asks fstat again and again about both files, a
// tenth of the system calls of every small filing in a batch.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool writeAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= n;
    }
    return true;
}

} // namespace
#endif

void WorkingFile::copyFrom(const QString& source)
{
    const QString cannotRead = cannotReadFileText(QDir::toNativeSeparators(source));
    const QString cannotWrite = cannotWriteFileText(QDir::toNativeSeparators(m_path), PathInText::AfterColon);
#if !defined(Q_OS_WIN)
    Descriptor in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (in.get() < 0) throw IoError(cannotRead);
    // The file is ours and private already: opened without O_CREAT, never through a link, and
    // without O_TRUNC (ext4 writes a file truncated on open out to the disk when it is closed,
    // a wait for every filing of a batch); emptied only when it holds something.
    Descriptor out(::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY));
    struct stat st {};
    if (out.get() < 0 || ::fstat(out.get(), &st) != 0 || (st.st_size > 0 && ::ftruncate(out.get(), 0) != 0))
        throw IoError(cannotWrite);
    static constexpr ssize_t kChunk = 1 << 16;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer.data(), size_t(kChunk));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            (void)::ftruncate(out.get(), 0);
            throw IoError(cannotRead);
        }
        if (n == 0) break;
        if (!writeAll(out.get(), buffer.constData(), n)) {
            (void)::ftruncate(out.get(), 0);
            throw IoError(cannotWrite);
        }
    }
    // A full disk can show only when the delayed blocks are placed, at close.
    if (!out.close()) {
        ::truncate(QFile::encodeName(m_path).constData(), 0);
        throw IoError(cannotWrite);
    }
#else
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) throw IoError(cannotRead);
    QFile out(m_path);
    if (!out.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) || (out.size() > 0 && !out.resize(0)))
        throw IoError(cannotWrite);
    static constexpr qint64 kChunk = 1 << 16;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    bool ok = true;
    for (;;) {
        const qint64 n = in.read(buffer.data(), kChunk);
        if (n < 0) {
            out.resize(0);
            throw IoError(cannotRead);
        }
        if (n == 0) break;
        if (out.write(buffer.constData(), n) != n) {
            ok = false;
            break;
        }
    }
    if (!ok || !out.flush() || out.error() != QFileDevice::NoError) {
        out.resize(0);
        throw IoError(cannotWrite);
    }
#endif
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
            if (info.isSymLink() || !isStale(info, before)) continue;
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
            if (!info.isSymLink() && isStale(info, before)) deleteFolderTree(info.absoluteFilePath(), DeleteRetry{0, {}});
    }
}

} // namespace quillon
