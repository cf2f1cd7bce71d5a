#include "PaintLibrary.h"

#include "ProgramModule.h"
#include "Usage.h"

#include "environment/FolderLayout.h"

namespace quillon::cli {
namespace {

const PaintEntry* g_entry = nullptr;

} // namespace

QString PaintLibrary::path()
{
    return programModulePath(kPaintLibraryName);
}

const PaintEntry* PaintLibrary::load()
{
    if (g_entry) return g_entry;
    // The application object and the fonts live in it until the end.
    const auto entryOf = reinterpret_cast<QuillonCliPaintEntryFunction>(loadProgramModule(
        kPaintLibraryName, kPaintEntrySymbol, QStringLiteral("paint"), QStringLiteral("forms and --error-pdf need it")));
    if (!entryOf) return nullptr;
    const PaintEntry* entry = entryOf();
    if (!entry || entry->version != kPaintEntryVersion) {
        complain(QStringLiteral("cannot paint: %1 does not belong to this quillon-cli").arg(path()));
        return nullptr;
    }
    entry->useWorkingRoot(folders().workingRoot());
    g_entry = entry;
    return g_entry;
}

const PaintEntry* PaintLibrary::loaded()
{
    return g_entry;
}

} // namespace quillon::cli
