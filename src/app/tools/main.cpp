// quillon-datafile: makes the protected data files of the installation at build time.
//   message-table <source.csv> <c01.dat>  the message table with the build's version stamp
//   protect <plain file> <protected file> any file through the password file cipher
//   dlist <Dlist.dat> <folder>             the folder's libraries with their CRC-32
#include "crypto/Crc32.h"
#include "crypto/CryptoSettings.h"
#include "crypto/DataFileCrypt.h"
#include "environment/MessageTable.h"
#include "platform/Error.h"
#include "platform/OutputFile.h"
#include "startup/InstalledFiles.h"
#include "startup/SystemSettings.h"

#include "QuillonVersion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

using namespace quillon;

// CryptFile deletes the plain source after encrypting, so it gets a private copy.
void protect(const QString& plainPath, const QString& target)
{
    QTemporaryDir dir;
    if (!dir.isValid()) throw IoError(QStringLiteral("no temporary folder"));
    const QString copy = dir.filePath(QStringLiteral("plain"));
    if (!QFile::copy(plainPath, copy)) throw IoError(QStringLiteral("cannot read %1").arg(plainPath));
    QFile::remove(target);
    cryptFile(copy, target, crypto_settings::dataFilePassword(), CryptDirection::Encrypt, DataFileKind::Kind5);
}

// The source's rows without its comment lines ("#" first): the table's own format has no
// comments, and read as rows they would ship as messages.
QString messageRows(const QString& source)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) throw IoError(QStringLiteral("cannot read %1").arg(source));
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    QString rows;
    for (const QString& line : QString::fromUtf8(bytes).split(QLatin1Char('\n')))
        if (!line.startsWith(QLatin1Char('#'))) rows += line + QLatin1Char('\n');
    return rows;
}

void messageTable(const QString& source, const QString& target)
{
    MessageTable table;
    table.msgItems().loadFromCSVText(messageRows(source));
    table.setMsgText(QStringLiteral("TAXVERSION"), executableVersion(QUILLON_FILE_VERSION_MAJOR, QUILLON_FILE_VERSION_MINOR));
    table.setMsgText(QStringLiteral("TAXVERDATE"),
                     executableVersionDate(QUILLON_FILE_VERSION_RELEASE, QUILLON_FILE_VERSION_BUILD));
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("c01.csv"));
    table.saveToCSVFile(csv);
    protect(csv, target);
}

void dlist(const QString& target, const QString& folder)
{
    QByteArray text;
    const QFileInfoList libraries = QDir(folder).entryInfoList(libraryPatterns(), QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& library : libraries)
        text += library.fileName().toUtf8() + '|' + Crc32::calcFileByName(library.absoluteFilePath()).toLatin1() + "\r\n";
    if (!writeOutputFile(target, text)) throw IoError(QStringLiteral("cannot write %1").arg(target));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.size() == 3 && args[0] == QLatin1String("message-table")) {
            messageTable(args[1], args[2]);
        } else if (args.size() == 3 && args[0] == QLatin1String("protect")) {
            protect(args[1], args[2]);
        } else if (args.size() == 3 && args[0] == QLatin1String("dlist")) {
            dlist(args[1], args[2]);
        } else {
            err << "usage: quillon-datafile message-table <source.csv> <c01.dat>\n"
                   "       quillon-datafile protect <plain file> <protected file>\n"
                   "       quillon-datafile dlist <Dlist.dat> <folder>\n";
            return 2;
        }
    } catch (const Error& e) {
        err << "quillon-datafile: " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
