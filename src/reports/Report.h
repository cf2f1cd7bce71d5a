#pragma once
// A report: paper, margins, title and bands. Prepare() lays the bands out on pages and
// records each page as a picture.
#include "reports/ReportBand.h"
#include "reports/ReportPageStore.h"

#include <QPageLayout>
#include <QString>

#include <memory>
#include <vector>

namespace quillon {

class Report {
public:
    explicit Report(QString title = {}) : title(std::move(title)) {}
    virtual ~Report() = default;
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    ReportBand& AddBand(const QString& bandName, BandKind kind, double heightMm);
    const std::vector<std::unique_ptr<ReportBand>>& Bands() const { return m_bands; }
    ReportBand* FindBand(const QString& bandName) const;
    // The item of that name in any band, or null.
    ReportItem* FindItem(const QString& itemName) const;
    template <class T> T* Find(const QString& itemName) const { return dynamic_cast<T*>(FindItem(itemName)); }

    // The paper in millimetres with the orientation applied; unknown names fall back to A4.
    QSizeF PageSizeMm() const;
    // Width between the left and right margins.
    double PrintableWidthMm() const { return PageSizeMm().width() - leftMargin - rightMargin; }

    // Runs the band and label events and records the pages. Title bands print first, once;
    // then the other bands in the order they were added.
    ReportPageStore Prepare();

    QString paperSize = QStringLiteral("A4"); // a name of the paper-size list ("A4", "A3", "Letter", ...)
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double leftMargin = 10.0, topMargin = 10.0, rightMargin = 10.0, bottomMargin = 10.0; // mm
    QString title;

private:
    std::vector<std::unique_ptr<ReportBand>> m_bands;
};

} // namespace quillon
