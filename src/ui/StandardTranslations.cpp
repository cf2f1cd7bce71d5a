#include "ui/StandardTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace quillon {

bool installStandardTranslations(QCoreApplication& app)
{
    // Only Qt's own folder: a catalogue beside the program would be outside input.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qt_zh_TW"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace quillon
