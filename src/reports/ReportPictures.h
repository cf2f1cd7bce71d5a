#pragma once
// Pictures held with the reports.
#include <QImage>

namespace quillon {

// The light-grey, slightly turned stamp reading 媒體列印 (media label, delivery form).
QImage stampPicture();

} // namespace quillon
