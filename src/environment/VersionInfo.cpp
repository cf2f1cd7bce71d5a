/*
 * Reports version numbers compiled into the program, without opening the named file. The name only
 * decides whether they apply: it must lead to the running executable, otherwise the numbers stay
 * zero.
 */
#include "environment/VersionInfo.h"

#include "QuillonVersion.h"

#include "environment/FolderLayout.h"

#include <QFileInfo>

namespace quillon {
namespace {

QString canonical(const QString& path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    // The canonical path is empty for a file that does not exist; the absolute path keeps two such
    // files from comparing equal.
    return c.isEmpty() ? QFileInfo(path).absoluteFilePath() : c;
}

} // namespace

VersionInfo::VersionInfo()
{
    loaded();
}

VersionInfo::VersionInfo(const QString& fileName) : m_fileName(fileName)
{
    // An empty name given here stays empty and reads zeros until loaded() replaces it.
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
    // Counts reads that find nothing as well; the values are cleared next so that an early return
    // cannot leave a previous file's numbers behind.
    ++m_reads;
    m_hasInfo = false;
    m_file = {};
    m_product = {};
    if (m_fileName.isEmpty() || !QFileInfo::exists(m_fileName)) return;
    // Compared in canonical form, so a symbolic link to the executable counts as the running
    // program.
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

QString versionRecord(const QString& program)
{
    const VersionInfo v;
    auto numbers = [](int a, int b, int c, int d) { return QStringLiteral("%1.%2.%3.%4").arg(a).arg(b).arg(c).arg(d); };
    const QString file = numbers(v.fileVersionMajor(), v.fileVersionMinor(), v.fileVersionRelease(), v.fileVersionBuild());
    const QString product =
        numbers(v.productVersionMajor(), v.productVersionMinor(), v.productVersionRelease(), v.productVersionBuild());
    return QStringLiteral("%1 %2\nfile version %2\nproduct version %3\n").arg(program, file, product);
}

} // namespace quillon
