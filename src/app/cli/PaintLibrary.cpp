#include "PaintLibrary.h"

#include "environment/FolderLayout.h"

#include "Usage.h"

#include <QFileInfo>

#include <climits>

#include <dlfcn.h>
#include <unistd.h>

namespace quillon::cli {
namespace {

const PaintEntry* g_entry = nullptr;
// The library itself, kept to the end of the process with what it holds.
void* g_library = nullptr;

// The application object does not exist yet when the library is needed: it makes it.
QString executableFolder()
{
    char target[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", target, sizeof target);
    if (n <= 0 || size_t(n) >= sizeof target) return {};
    return QFileInfo(QString::fromLocal8Bit(target, n)).absolutePath();
}

} // namespace

QString PaintLibrary::path()
{
    const QString folder = executableFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QLatin1String(kPaintLibraryName);
}

const PaintEntry* PaintLibrary::load()
{
    if (g_entry) return g_entry;
    const QString file = path();
    if (file.isEmpty()) {
        complain(QStringLiteral("cannot paint: the folder of quillon-cli is unknown"));
        return nullptr;
    }
    if (!QFileInfo::exists(file)) {
        complain(QStringLiteral("cannot paint: %1 is missing (forms and --error-pdf need it)").arg(file));
        return nullptr;
    }
    // Never unloaded: the application object and the fonts live in it until the end. Loaded
    // by this full path alone: a loader that tries other names would look in the hardware
    // sub-folders (haswell/, ...) of the program folder first and run what it found there.
    void* library = ::dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        complain(QStringLiteral("cannot paint: %1 could not be loaded: %2").arg(file, QString::fromLocal8Bit(::dlerror())));
        return nullptr;
    }
    const auto entryOf = reinterpret_cast<QuillonCliPaintEntryFunction>(::dlsym(library, kPaintEntrySymbol));
    const PaintEntry* entry = entryOf ? entryOf() : nullptr;
    if (!entry || entry->version != kPaintEntryVersion) {
        complain(QStringLiteral("cannot paint: %1 does not belong to this quillon-cli").arg(file));
        ::dlclose(library);
        return nullptr;
    }
    entry->useWorkingRoot(folders().workingRoot());
    g_library = library;
    g_entry = entry;
    return g_entry;
}

const PaintEntry* PaintLibrary::loaded()
{
    return g_entry;
}

} // namespace quillon::cli
