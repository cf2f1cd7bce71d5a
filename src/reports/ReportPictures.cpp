#include "reports/ReportPictures.h"

// The resources live in a static library: register them before the first use.
static void initReportPictures()
{
    Q_INIT_RESOURCE(ReportPictures);
}

namespace quillon {

QImage stampPicture()
{
    static const QImage stamp = [] {
        initReportPictures();
        return QImage(QStringLiteral(":/reports/stamp.png"));
    }();
    return stamp;
}

} // namespace quillon
