#pragma once
// A report: paper, margins, title and bands. prepare() lays the bands out on pages and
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

    ReportBand& addBand(const QString& bandName, BandKind kind, double heightMm);
    const std::vector<std::unique_ptr<ReportBand>>& bands() const { return m_bands; }
    ReportBand* findBand(const QString& bandName) const;
    // The item of that name in any band, or null.
    ReportItem* findItem(const QString& itemName) const;
    template <class T>
    T* find(const QString& itemName) const
    {
        return dynamic_cast<T*>(findItem(itemName));
    }

    // The paper in millimetres with the orientation applied; unknown names fall back to A4.
    QSizeF pageSizeMm() const;
    // Width between the left and right margins.
    double printableWidthMm() const { return pageSizeMm().width() - leftMargin - rightMargin; }

    // Runs the band and label events and records the pages. Title bands print first, once;
    // then the other bands in the order they were added.
    ReportPageStore prepare();

    QString paperSize = QStringLiteral("A4"); // a name of the paper-size list ("A4", "A3", "Letter", ...)
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double leftMargin = 10.0, topMargin = 10.0, rightMargin = 10.0, bottomMargin = 10.0; // mm
    QString title;

private:
    std::vector<std::unique_ptr<ReportBand>> m_bands;
};

} // namespace quillon
