#include "ui/StandardTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace quillon {

bool installStandardTranslations(QCoreApplication& app)
{
    // Only Qt's own folder: a catalogue beside the program would be outside input. qtbase's
    // catalogue holds every text of the modules the program uses; qt_zh_TW only names it and
    // the other modules' catalogues, and loads only where all of those are installed.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_TW"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace quillon
