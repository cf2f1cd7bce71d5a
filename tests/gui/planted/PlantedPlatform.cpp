// A platform plugin, by its metadata only: the class itself would need private headers.
// Qt loads a library for the keys in its metadata and only then looks at the class.
#include "PlantedMarker.h"

#include <QObject>

QUILLON_PLANTED_MARKER("platforms")

class PlantedPlatform : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3" FILE "PlantedPlatform.json")
};

#include "PlantedPlatform.moc"
