#include "startup/UpdaterHandOff.h"

#include "environment/FileHelpers.h"
#include "environment/FolderLayout.h"
#include "environment/SharedSettings.h"
#include "platform/Error.h"
#include "platform/ExecutablePath.h"
#include "platform/FileTexts.h"
#include "platform/OutputFile.h"
#include "platform/Seams.h"
#include "startup/StartupSettings.h"
#include "startup/UpdaterConfig.h"

#include <QDir>
#include <QFile>

namespace quillon {
namespace {

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QString updaterCopyPath()
{
    return folders().programFolder() + executableName(QStringLiteral("RerodurAVO"));
}

QString updaterSourcePath()
{
    return folders().baseLibFolder() + executableName(QStringLiteral("Dederov"));
}

UpdaterConfig buildUpdaterConfig()
{
    const SharedSettings s = shared();
    const FolderLayout f = folders();
    UpdaterConfig doc;
    UpdaterSysInfo info = doc.sysInfo();
    info.setID(s.productCode);
    info.setChineseName(s.systemName);
    info.setVersion(s.version);
    info.setVerDate(s.versionDate);
    // The stored program folder wins; the folder layout only fills in when that setting is empty.
    info.setExePath(native(s.programFolder.isEmpty() ? f.programFolder() : s.programFolder));
    info.setExeName(executableName(QStringLiteral("Quillon")));
    info.setDocPath(native(f.documentFolder()));
    info.setDBPath(native(f.dbFolder()));
    info.setLibPath(native(f.rootLibFolder()));
    info.setDebug(false);
    UpdaterSysUpdate update = doc.sysUpdate();
    // Nothing is inserted before "ver=", so the address setting has to bring its own "?" or "&".
    update.setUpdateURL(s.updateAddress + QStringLiteral("ver=") + s.version + QStringLiteral("&verdate=") + s.versionDate);
    // Host and port count only as a pair: "proxy" with "8080" gives "proxy:8080", while a host
    // without a port gives an empty string.
    const bool proxy = !s.proxyAddress.isEmpty() && !s.proxyPort.isEmpty();
    update.setProxyServer(proxy ? s.proxyAddress + QLatin1Char(':') + s.proxyPort : QString());
    update.setHTTPResultType(QStringLiteral("2"));
    update.setQuestionTag(true);
    return doc;
}

QString handOffToUpdater(const Seams& seams)
{
    const SharedSettings s = shared();
    const QString folder = s.workingFolder.isEmpty() ? folders().workingFolder() : s.workingFolder;
    const QString path = joinPath(folder, kUpdaterConfigName);
    const QByteArray xml = buildUpdaterConfig().toXml();
    if (!writeOutputFile(path, xml)) throw StreamError(cannotWriteFileText(native(path)));

    const QString copy = updaterCopyPath();
    const QString source = updaterSourcePath();
    if (QFile::exists(source)) {
        deleteFileForce(copy);
        QFile::copy(source, copy); // a failed copy is ignored, as is a failed start
    }
    // The updater gets the path as one argument: no command line is ever put together.
    if (QFile::exists(copy)) seams.shell->startProgram(copy, {native(path)});
    return path;
}

} // namespace quillon
