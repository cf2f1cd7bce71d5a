/*
 * Compares the libraries lying in the program folder with a shipped list and decides whether the
 * start may go on. The list is read in full first, then each library found is matched against its
 * entries. Unlisted files are deleted on the spot, while failures gather in one report shown in a
 * single box at the end. A listed library that is absent from the folder goes unnoticed, since the
 * loop runs over files, not entries.
 */
#include "startup/InstalledFiles.h"

#include "crypto/Crc32.h"
#include "environment/FileHelpers.h"
#include "platform/Error.h"
#include "platform/FileTexts.h"
#include "platform/Seams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace quillon {
namespace {

struct ListedLibrary {
    QString name;
    QString checksum; // empty: presence allowed, content not compared
};

QList<ListedLibrary> readList(const QString& listFile)
{
    QFile f(listFile);
    if (!f.open(QIODevice::ReadOnly)) throw StreamError(cannotOpenFileText(QDir::toNativeSeparators(listFile)));
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QList<ListedLibrary> list;
    // The text after a final line break becomes an entry with an empty name, which no file
    // matches. A line "a.so" gives an empty checksum, "a.so|1A2B" gives "1A2B".
    for (const QString& line : QString::fromUtf8(bytes).split(breaks)) {
        const QStringList parts = line.split(QLatin1Char('|'));
        list.append({parts[0], parts.size() > 1 ? parts[1] : QString()});
    }
    return list;
}

} // namespace

QStringList libraryPatterns()
{
#if defined(Q_OS_WIN)
    return {QStringLiteral("*.dll")};
#else
    return {QStringLiteral("*.so"), QStringLiteral("*.so.*")};
#endif
}

QString installedFilesMessage(const QString& report)
{
    return QStringLiteral("發生錯誤，檔案來源有問題:\r\n") + report + QStringLiteral("請重新安裝ORV");
}

bool checkInstalledFiles(const QString& programFolder, const QString& listFile, MessageBoxes& boxes)
{
    const QList<ListedLibrary> list = readList(listFile);
    QDir dir(programFolder);
    const QFileInfoList libraries = dir.entryInfoList(libraryPatterns(), QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QString folder = QDir::toNativeSeparators(QDir::cleanPath(dir.absolutePath()));
    // Only a root folder still ends with a separator after cleanPath; without the chop its lines
    // would show two.
    if (folder.endsWith(QDir::separator())) folder.chop(1);
    QString report;
    bool ok = true;
    for (const QFileInfo& library : libraries) {
        const QString name = library.fileName();
        const QString line = folder + QDir::separator() + name + QStringLiteral("\r\n");
        bool listed = false, mismatch = false;
        QString crc; // computed once, when a line asks for it
        // The loop doesn't stop at the first match: with duplicate lines for one name, each
        // checksum given must agree, and one difference is enough to fail.
        for (const ListedLibrary& entry : list) {
            if (entry.name != name) continue;
            listed = true;
            if (entry.checksum.isEmpty()) continue;
            if (crc.isEmpty()) crc = Crc32::calcFileByName(library.absoluteFilePath());
            if (crc != entry.checksum) mismatch = true;
        }
        if (mismatch) {
            report += line;
            ok = false;
        }
        // Deletion is tried only for unlisted files, and a successful one leaves no trace in the
        // report or the result. A mismatch implies a listed name, so no file is reported twice.
        if (!listed && !deleteFileForce(library.absoluteFilePath())) {
            report += line;
            ok = false;
        }
    }
    if (!report.isEmpty()) boxes.showError(installedFilesMessage(report), kErrorCaption);
    return ok;
}

} // namespace quillon
