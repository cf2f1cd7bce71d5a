/*
 * Takes the configuration path from the arguments, parses the file, reads the program's folder and
 * name from it and starts that program. Each step relies on the one before, and the first that
 * fails writes one message to `err` and ends with status 1.
 */
#include "startup/StandInUpdater.h"

#include "environment/FolderLayout.h"
#include "platform/Seams.h"
#include "startup/StartupSettings.h"
#include "startup/UpdaterConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace quillon {

int runStandInUpdater(const QStringList& arguments, Shell& shell, QTextStream& err)
{
    auto fail = [&](const QString& message) {
        err << "Dederov: " << message << Qt::endl;
        return 1;
    };
    if (arguments.isEmpty() || arguments.first().isEmpty()) return fail(QStringLiteral("usage: Dederov <path of TAX.xml>"));
    const QString path = arguments.first();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    QString why;
    // At most 1048577 bytes are read, one more than 1 MiB, which bounds the memory a huge file can
    // take.
    auto doc = UpdaterConfig::parse(file.read((1 << 20) + 1), &why);
    if (!doc) return fail(QStringLiteral("%1 is not a valid updater configuration: %2").arg(path, why));
    const XmlElement* info = doc->root().findChild(QStringLiteral("SysInfo"));
    // Without a SysInfo element both texts stay empty, so a missing element and missing values end
    // in the same message below.
    const QString exePath = info ? info->childText(QStringLiteral("ExePath")) : QString();
    const QString exeName = info ? info->childText(QStringLiteral("ExeName")) : QString();
    if (exePath.isEmpty() || exeName.isEmpty())
        return fail(QStringLiteral("%1 names no program (SysInfo/ExePath and SysInfo/ExeName)").arg(path));
    // The name is a file name in ExePath, never a path of its own.
    if (exeName.contains(QLatin1Char('/')) || exeName.contains(QLatin1Char('\\')) || exeName == QStringLiteral("..")
        || exeName == QStringLiteral("."))
        return fail(QStringLiteral("%1: ExeName \"%2\" is not a plain file name").arg(path, exeName));
    const QString program = joinPath(QDir::fromNativeSeparators(exePath), exeName);
    // isFile() also turns down a folder of that name, before a start is attempted.
    if (!QFileInfo(program).isFile()) return fail(QStringLiteral("the program %1 does not exist").arg(program));
    if (!shell.startProgram(program, {kUpdaterReturnArgument}))
        return fail(QStringLiteral("the program %1 could not be started").arg(program));
    return 0;
}

} // namespace quillon
