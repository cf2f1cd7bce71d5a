#include "ProgramModule.h"

#include "Usage.h"

#include "platform/ExecutablePath.h"
#include "platform/LoadableModule.h"

#include <QDir>
#include <QFileInfo>

namespace quillon::cli {

QString programModulePath(const char* fileName)
{
    // The application object does not exist yet when a library is needed: it may make it.
    const QString self = systemExecutablePath();
    // In the platform's own form, as its messages show it (C:\...\BIN\ on Windows).
    return self.isEmpty() ? QString()
                          : QDir::toNativeSeparators(QFileInfo(self).absolutePath() + QLatin1Char('/') + QLatin1String(fileName));
}

void* loadProgramModule(const char* fileName, const char* symbol, const QString& doing, const QString& missing)
{
    const QString file = programModulePath(fileName);
    if (file.isEmpty()) {
        complain(QStringLiteral("cannot %1: the folder of quillon-cli is unknown").arg(doing));
        return nullptr;
    }
    if (!QFileInfo::exists(file)) {
        complain(QStringLiteral("cannot %1: %2 is missing (%3)").arg(doing, file, missing));
        return nullptr;
    }
    // Never unloaded. Loaded by this full path alone: a loader that tries other names would
    // look in the hardware sub-folders (haswell/, ...) of the program folder first and run
    // what it found there.
    QString error;
    void* library = loadModule(file, &error);
    if (!library) {
        complain(QStringLiteral("cannot %1: %2 could not be loaded: %3").arg(doing, file, error));
        return nullptr;
    }
    void* entry = moduleEntry(library, symbol);
    if (!entry) {
        complain(QStringLiteral("cannot %1: %2 does not belong to this quillon-cli").arg(doing, file));
        unloadModule(library);
    }
    return entry;
}

} // namespace quillon::cli
