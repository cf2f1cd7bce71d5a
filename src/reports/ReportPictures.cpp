#include "reports/ReportPictures.h"

// The resources live in a static library: register them before the first use.
static void InitReportPictures() { Q_INIT_RESOURCE(ReportPictures); }

namespace quillon {

QImage StampPicture()
{
    static const QImage stamp = [] {
        InitReportPictures();
        return QImage(QStringLiteral(":/reports/stamp.png"));
    }();
    return stamp;
}

} // namespace quillon
