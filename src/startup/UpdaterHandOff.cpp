#include "startup/UpdaterHandOff.h"

#include "platform/Error.h"
#include "platform/Seams.h"
#include "startup/FileHelpers.h"
#include "startup/Folders.h"
#include "startup/SharedSettings.h"
#include "startup/StartupSettings.h"
#include "startup/UpdaterConfig.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace quillon {
namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

} // namespace

QString UpdaterCopyPath() { return Folders().ProgramFolder() + ExecutableName(QStringLiteral("RerodurAVO")); }

QString UpdaterSourcePath() { return Folders().BaseLibFolder() + ExecutableName(QStringLiteral("Dederov")); }

TXMLDURUzizivaType BuildUpdaterConfig()
{
    const SharedSettings s = Shared();
    const FolderLayout f = Folders();
    TXMLDURUzizivaType doc;
    TXMLSysInfoType info = doc.SysInfo();
    info.SetID(s.productCode);
    info.SetChineseName(s.systemName);
    info.SetVersion(s.version);
    info.SetVerDate(s.versionDate);
    info.SetExePath(native(s.programFolder.isEmpty() ? f.ProgramFolder() : s.programFolder));
    info.SetExeName(ExecutableName(QStringLiteral("Quillon")));
    info.SetDocPath(native(f.DocumentFolder()));
    info.SetDBPath(native(f.DBFolder()));
    info.SetLibPath(native(f.RootLibFolder()));
    info.SetDebug(false);
    TXMLSysUpdateType update = doc.SysUpdate();
    update.SetUpdateURL(s.updateAddress + QStringLiteral("ver=") + s.version + QStringLiteral("&verdate=") + s.versionDate);
    const bool proxy = !s.proxyAddress.isEmpty() && !s.proxyPort.isEmpty();
    update.SetProxyServer(proxy ? s.proxyAddress + QLatin1Char(':') + s.proxyPort : QString());
    update.SetHTTPResultType(QStringLiteral("2"));
    update.SetQuestionTag(true);
    return doc;
}

QString HandOffToUpdater(const Seams& seams)
{
    const SharedSettings s = Shared();
    const QString folder = s.workingFolder.isEmpty() ? Folders().WorkingFolder() : s.workingFolder;
    const QString path = JoinPath(folder, kUpdaterConfigName);
    const QByteArray xml = BuildUpdaterConfig().ToXml();
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(xml) != xml.size() || !out.commit())
        throw StreamError(QStringLiteral("無法寫入檔案 \"%1\".").arg(native(path)));

    const QString copy = UpdaterCopyPath();
    const QString source = UpdaterSourcePath();
    if (QFile::exists(source)) {
        DeleteFileForce(copy);
        QFile::copy(source, copy); // a failed copy is ignored, as is a failed start
    }
    // The updater gets the path as one argument: no command line is ever put together.
    if (QFile::exists(copy)) seams.shell->StartProgram(copy, {native(path)});
    return path;
}

} // namespace quillon
