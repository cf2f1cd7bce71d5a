#pragma once
// The prepared pages of one report: the page count and every page as a vector picture. The
// preview, the printer and the PDF exporter all draw these pictures.
#include <QList>
#include <QPageLayout>
#include <QPicture>
#include <QSize>
#include <QSizeF>
#include <QString>

namespace quillon {

// The screen resolution the page pictures are measured against ("three times the screen size").
inline constexpr double kScreenDpi = 96.0;

class ReportPageStore {
public:
    ReportPageStore() = default;
    ReportPageStore(QString paperSizeName, QPageLayout::Orientation orientation, QSizeF pageSizeMm, double pictureDpi);

    int pageCount() const { return int(m_pages.size()); }
    // Page `index` counted from 0. The picture's coordinates are pixels at pictureDpi(),
    // (0, 0) the paper's top-left corner.
    const QPicture& page(int index) const { return m_pages.at(index); }
    void addPage(const QPicture& page) { m_pages.append(page); }

    // The paper size by name ("A4") and orientation of the report.
    const QString& paperSizeName() const { return m_paperSizeName; }
    QPageLayout::Orientation orientation() const { return m_orientation; }
    // "A4", or "A4 Landscape" when landscaped.
    QString pageSizeNameWithOrientation() const;
    // The paper in millimetres, orientation applied.
    QSizeF pageSizeMm() const { return m_pageSizeMm; }
    // The paper in pixels at the screen resolution (kScreenDpi).
    QSize screenSize() const;
    double pictureDpi() const { return m_pictureDpi; }

private:
    QString m_paperSizeName = QStringLiteral("A4");
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    QSizeF m_pageSizeMm{210.0, 297.0};
    double m_pictureDpi = kScreenDpi;
    QList<QPicture> m_pages;
};

} // namespace quillon
