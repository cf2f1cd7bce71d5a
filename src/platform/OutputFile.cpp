/*
 * Writes an output under a random temporary name in the destination's folder and renames it over
 * the destination once every byte is accepted. The calls run open, write, commit; a failed write
 * is remembered, so commit then refuses and discards. The staged file's name doubles as the
 * ownership mark: while it is set, discard, which the destructor also calls, removes that file. An
 * installed watch hears of the file from its creation until it is renamed or removed.
 */
#include "platform/OutputFile.h"

#include "platform/FileReplace.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace quillon {
namespace {

StagedFileWatch g_watch;

// A device, FIFO or folder at the name is no output to replace (as root /dev/null would go),
// and neither is a link to one: /dev/stdout is no file to put in another's place.
bool replaceable(const EntryFacts& facts)
{
    // A link whose target is missing passes too, since only the link itself gets replaced.
    return !facts.exists || facts.regular || (facts.link && !facts.linkToNonFile);
}

QString stagedNameIn(const QString& folder)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = kStagedFilePrefix;
    // The bound is the number of letters in the table without its terminating zero; change both
    // together.
    for (int i = 0; i < 8; ++i) name += QLatin1Char(kLetters[QRandomGenerator::system()->bounded(62)]);
    return QDir(folder).filePath(name);
}

} // namespace

void setStagedFileWatch(StagedFileWatch watch)
{
    g_watch = watch;
}

OutputFile::OutputFile(QString destination, Access access, Durability durability)
    : m_destination(std::move(destination)),
      m_access(access),
      m_durability(durability)
{}

OutputFile::~OutputFile()
{
    discard();
}

bool OutputFile::open()
{
    if (m_destination.isEmpty()) return false;
    const EntryFacts old = entryFacts(m_destination);
    if (!replaceable(old)) return false;
    // Staging in the same folder keeps the final rename within one file system, where it can be a
    // single step.
    const QString folder = QFileInfo(m_destination).absolutePath();
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    // NewOnly is O_EXCL: a name already there, a link too, is never opened; another is tried.
    for (int attempt = 0; attempt < 16; ++attempt) {
        m_file.setFileName(stagedNameIn(folder));
        const bool opened = m_access == Access::OwnerOnly ? m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly)
                                                          : m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        if (opened) break;
        // exists() follows links and says no for a dangling one, so the link test is needed to see
        // that name as taken.
        const bool taken = m_file.exists() || QFileInfo(m_file.fileName()).isSymLink();
        // Not ours: never removed by discard().
        m_file.setFileName(QString());
        // The name was free, so the cause lies elsewhere, such as a missing folder, and another
        // name would not help.
        if (!taken) return false;
    }
    if (!m_file.isOpen()) return false;
    if (g_watch.watch) m_ticket = g_watch.watch(m_file.fileName());
    if (m_access == Access::Usual) {
        if (old.regular) setFileMode(m_file, old.mode);
    }
    m_failed = false;
    return true;
}

bool OutputFile::write(QByteArrayView bytes)
{
    if (!m_file.isOpen() || m_file.write(bytes.data(), bytes.size()) != bytes.size()) m_failed = true;
    return !m_failed;
}

bool OutputFile::commit()
{
    if (!m_file.isOpen()) return false;
    // QFile buffers writes, so a full disk may show only at this flush.
    bool whole = !m_failed && m_file.flush() && m_file.error() == QFileDevice::NoError;
    if (whole && m_durability == Durability::Synced) whole = syncFile(m_file);
    m_file.close();
    // Closing can fail as well, hence the second look at the error before the old destination is
    // given up.
    if (whole && m_file.error() == QFileDevice::NoError && replaceFile(m_file.fileName(), m_destination)) {
        if (m_ticket >= 0 && g_watch.unwatch) g_watch.unwatch(m_ticket);
        m_ticket = -1;
        m_file.setFileName(QString());
        return true;
    }
    discard();
    return false;
}

void OutputFile::discard()
{
    if (m_file.fileName().isEmpty()) return;
    m_file.close();
    QFile::remove(m_file.fileName());
    // The watch ends after the removal, so a clean-up on a signal covers the file until then.
    if (m_ticket >= 0 && g_watch.unwatch) g_watch.unwatch(m_ticket);
    m_ticket = -1;
    m_file.setFileName(QString());
}

bool moveIntoPlace(const QString& written, const QString& destination)
{
    return replaceable(entryFacts(destination)) && replaceFile(written, destination);
}

bool writeOutputFile(const QString& destination, QByteArrayView bytes, OutputFile::Access access)
{
    OutputFile file(destination, access);
    // The first failing step ends the chain, and the destructor removes whatever was staged.
    return file.open() && file.write(bytes) && file.commit();
}

} // namespace quillon
