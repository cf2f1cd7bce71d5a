// An input method, by its metadata only.
// Qt loads a library for the keys in its metadata and only then looks at the class.
#include "PlantedMarker.h"

#include <QObject>

QUILLON_PLANTED_MARKER("platforminputcontexts")

class PlantedInputContext : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPlatformInputContextFactoryInterface.5.1" FILE "PlantedInputContext.json")
};

#include "PlantedInputContext.moc"
