#include "ProgramModule.h"

#include "Usage.h"

#include <QFile>
#include <QFileInfo>

#include <climits>

#include <dlfcn.h>
#include <unistd.h>

namespace quillon::cli {
namespace {

// The application object does not exist yet when a library is needed: it may make it.
QString executableFolder()
{
    char target[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", target, sizeof target);
    if (n <= 0 || size_t(n) >= sizeof target) return {};
    return QFileInfo(QString::fromLocal8Bit(target, n)).absolutePath();
}

} // namespace

QString programModulePath(const char* fileName)
{
    const QString folder = executableFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QLatin1String(fileName);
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
    void* library = ::dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        complain(QStringLiteral("cannot %1: %2 could not be loaded: %3").arg(doing, file, QString::fromLocal8Bit(::dlerror())));
        return nullptr;
    }
    void* entry = ::dlsym(library, symbol);
    if (!entry) {
        complain(QStringLiteral("cannot %1: %2 does not belong to this quillon-cli").arg(doing, file));
        ::dlclose(library);
    }
    return entry;
}

} // namespace quillon::cli
