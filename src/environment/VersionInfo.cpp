/*
 * Serves version numbers compiled into the program, but only for a file name that resolves to the
 * running executable. Constructors and setters all read through resetVersionInfo(), which clears
 * the old result first, so switching to another file leaves zeros and not the earlier numbers.
 */
#include "environment/VersionInfo.h"

#include "QuillonVersion.h"

#include "environment/FolderLayout.h"

#include <QFileInfo>

namespace quillon {
namespace {

QString canonical(const QString& path)
{
    // The canonical path is empty for a file that does not exist; without the fallback two such
    // paths would compare equal.
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QFileInfo(path).absoluteFilePath() : c;
}

} // namespace

VersionInfo::VersionInfo()
{
    loaded();
}

VersionInfo::VersionInfo(const QString& fileName) : m_fileName(fileName)
{
    // An empty name is kept here, not replaced by the running executable, and reads as no
    // information.
    resetVersionInfo();
}

void VersionInfo::loaded()
{
    if (m_fileName.isEmpty()) m_fileName = runningExecutablePath();
    resetVersionInfo();
}

void VersionInfo::setFileName(const QString& fileName)
{
    if (fileName == m_fileName) return;
    m_fileName = fileName;
    resetVersionInfo();
}

void VersionInfo::resetVersionInfo()
{
    // Counted ahead of the early returns, so a read that finds nothing counts too.
    ++m_reads;
    m_hasInfo = false;
    m_file = {};
    m_product = {};
    if (m_fileName.isEmpty() || !QFileInfo::exists(m_fileName)) return;
    if (canonical(m_fileName) != canonical(runningExecutablePath())) return;
    m_hasInfo = true;
    m_file = {QUILLON_FILE_VERSION_MAJOR, QUILLON_FILE_VERSION_MINOR, QUILLON_FILE_VERSION_RELEASE, QUILLON_FILE_VERSION_BUILD};
    m_product = {QUILLON_PRODUCT_VERSION_MAJOR, QUILLON_PRODUCT_VERSION_MINOR, QUILLON_PRODUCT_VERSION_RELEASE,
                 QUILLON_PRODUCT_VERSION_BUILD};
}

int VersionInfo::fileVersion(int index) const
{
    return index >= 0 && index < 4 ? m_file[static_cast<size_t>(index)] : 0;
}

int VersionInfo::productVersion(int index) const
{
    return index >= 0 && index < 4 ? m_product[static_cast<size_t>(index)] : 0;
}

} // namespace quillon
