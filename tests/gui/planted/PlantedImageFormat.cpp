// An image-format plugin claiming the formats the program reads.
#include "PlantedMarker.h"

#include <QImageIOPlugin>

QUILLON_PLANTED_MARKER("imageformats")

class PlantedImageFormat : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "PlantedImageFormat.json")
public:
    // An empty set of capabilities and a null handler: once loaded, the plugin offers Qt nothing
    // to read or write, and only the marker tells of it.
    Capabilities capabilities(QIODevice*, const QByteArray&) const override { return {}; }
    QImageIOHandler* create(QIODevice*, const QByteArray&) const override { return nullptr; }
};

#include "PlantedImageFormat.moc"
