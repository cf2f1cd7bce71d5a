// A platform theme, by its metadata only: themes are loaded while the application is built.
// Qt loads a library for the keys in its metadata and only then looks at the class.
#include "PlantedMarker.h"

#include <QObject>

QUILLON_PLANTED_MARKER("platformthemes")

class PlantedTheme : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformThemeFactoryInterface.5.1" FILE "PlantedTheme.json")
};

#include "PlantedTheme.moc"
