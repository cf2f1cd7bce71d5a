/*
 * Describes the prepared pages by paper name, orientation and size, and derives a display name and
 * a screen size in pixels from them.
 */
#include "reports/ReportPageStore.h"

#include <cmath>

namespace quillon {

ReportPageStore::ReportPageStore(QString paperSizeName, QPageLayout::Orientation orientation, QSizeF pageSizeMm,
                                 double pictureDpi)
    : m_paperSizeName(std::move(paperSizeName)),
      m_orientation(orientation),
      m_pageSizeMm(pageSizeMm),
      m_pictureDpi(pictureDpi)
{}

QString ReportPageStore::pageSizeNameWithOrientation() const
{
    return m_orientation == QPageLayout::Landscape ? m_paperSizeName + QStringLiteral(" Landscape") : m_paperSizeName;
}

QSize ReportPageStore::screenSize() const
{
    const double perMm = kScreenDpi / 25.4;
    // Rounded to the nearest pixel, as a bare cast would cut off the fraction.
    return QSize(int(std::lround(m_pageSizeMm.width() * perMm)), int(std::lround(m_pageSizeMm.height() * perMm)));
}

} // namespace quillon
