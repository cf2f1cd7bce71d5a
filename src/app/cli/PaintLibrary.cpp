#include "PaintLibrary.h"

#include "environment/FolderLayout.h"
#include "platform/ExecutablePath.h"
#include "platform/LoadableModule.h"

#include "Usage.h"

#include <QFileInfo>

namespace quillon::cli {
namespace {

const PaintEntry* g_entry = nullptr;
// The library itself, kept to the end of the process with what it holds.
void* g_library = nullptr;

// The application object does not exist yet when the library is needed: it makes it.
QString executableFolder()
{
    const QString self = systemExecutablePath();
    return self.isEmpty() ? QString() : QFileInfo(self).absolutePath();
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
    // by this full path alone.
    QString error;
    void* library = loadModule(file, &error);
    if (!library) {
        complain(QStringLiteral("cannot paint: %1 could not be loaded: %2").arg(file, error));
        return nullptr;
    }
    const auto entryOf = reinterpret_cast<QuillonCliPaintEntryFunction>(moduleEntry(library, kPaintEntrySymbol));
    const PaintEntry* entry = entryOf ? entryOf() : nullptr;
    if (!entry || entry->version != kPaintEntryVersion) {
        complain(QStringLiteral("cannot paint: %1 does not belong to this quillon-cli").arg(file));
        unloadModule(library);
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
