#include "PaintLibrary.h"

#include "environment/FolderLayout.h"
#include "platform/ExecutablePath.h"

#include "Usage.h"

#include <QFileInfo>
#include <QLibrary>

namespace quillon::cli {
namespace {

const PaintEntry* g_entry = nullptr;
// The library itself, kept to the end of the process with what it holds.
QLibrary* g_library = nullptr;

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
    // Never unloaded: the application object and the fonts live in it until the end.
    auto* library = new QLibrary(file);
    library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library->load()) {
        complain(QStringLiteral("cannot paint: %1 could not be loaded: %2").arg(file, library->errorString()));
        delete library;
        return nullptr;
    }
    const auto entryOf = reinterpret_cast<QuillonCliPaintEntryFunction>(library->resolve(kPaintEntrySymbol));
    const PaintEntry* entry = entryOf ? entryOf() : nullptr;
    if (!entry || entry->version != kPaintEntryVersion) {
        complain(QStringLiteral("cannot paint: %1 does not belong to this quillon-cli").arg(file));
        library->unload();
        delete library;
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
