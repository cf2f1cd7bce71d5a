/*
 * Decides which version numbers belong to a file name by comparing it with the running executable
 * and taking the build-time constants on a match. Each change of name is followed by
 * ResetVersionInfo, so the cached numbers follow the name.
 */
#include "startup/VersionControl.h"

#include "QuillonVersion.h"

#include "startup/Folders.h"

#include <QFileInfo>

namespace quillon {
namespace {

QString canonical(const QString& path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QFileInfo(path).absoluteFilePath() : c;
}

} // namespace

TVersionControl::TVersionControl() { Loaded(); }

// An empty name stays empty here and reads zeros, because only Loaded fills in the running
// executable.
TVersionControl::TVersionControl(const QString& fileName) : m_fileName(fileName) { ResetVersionInfo(); }

void TVersionControl::Loaded()
{
    if (m_fileName.isEmpty()) m_fileName = RunningExecutablePath();
    ResetVersionInfo();
}

void TVersionControl::SetFileName(const QString& fileName)
{
    if (fileName == m_fileName) return;
    m_fileName = fileName;
    ResetVersionInfo();
}

void TVersionControl::ResetVersionInfo()
{
    ++m_reads;
    // Cleared before the early returns below, so a name without numbers cannot keep those of the
    // previous file.
    m_hasInfo = false;
    m_file = {};
    m_product = {};
    if (m_fileName.isEmpty() || !QFileInfo::exists(m_fileName)) return;
    // Resolved paths are compared, so a relative path or a symbolic link to the running program
    // matches too.
    if (canonical(m_fileName) != canonical(RunningExecutablePath())) return;
    m_hasInfo = true;
    m_file = {QUILLON_FILE_VERSION_MAJOR, QUILLON_FILE_VERSION_MINOR, QUILLON_FILE_VERSION_RELEASE,
              QUILLON_FILE_VERSION_BUILD};
    m_product = {QUILLON_PRODUCT_VERSION_MAJOR, QUILLON_PRODUCT_VERSION_MINOR, QUILLON_PRODUCT_VERSION_RELEASE,
                 QUILLON_PRODUCT_VERSION_BUILD};
}

int TVersionControl::FileVersion(int index) const
{
    return index >= 0 && index < 4 ? m_file[static_cast<size_t>(index)] : 0;
}

int TVersionControl::ProductVersion(int index) const
{
    return index >= 0 && index < 4 ? m_product[static_cast<size_t>(index)] : 0;
}

} // namespace quillon
