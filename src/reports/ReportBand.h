#pragma once
// A band of a report: a strip of the page's printable width holding items.
#include "reports/ReportItems.h"

#include <QList>

#include <functional>
#include <memory>
#include <vector>

namespace quillon {

enum class BandKind {
    Title,     // prints once, at the top of the first page
    SubDetail, // prints once (the reports have no data set); may stretch over pages
};

class ReportBand {
public:
    ReportBand(QString name, BandKind kind, double heightMm) : name(std::move(name)), kind(kind), height(heightMm) {}
    ReportBand(const ReportBand&) = delete;
    ReportBand& operator=(const ReportBand&) = delete;

    ReportLabel& addLabel(const QString& itemName, QRectF geometryMm, const QString& caption = {});
    ReportShape& addShape(const QString& itemName, QRectF geometryMm, ShapeKind shapeKind, double penPoints = 1.0);
    // Lines by their ends: x from-to at y, y from-to at x.
    ReportShape& addHorizontalLine(const QString& itemName, double y, double xFrom, double xTo, double penPoints = 1.0);
    ReportShape& addVerticalLine(const QString& itemName, double x, double yFrom, double yTo, double penPoints = 1.0);
    ReportPicture& addPicture(const QString& itemName, QRectF geometryMm, const QImage& image = {});
    ReportRichText& addRichText(const QString& itemName, QRectF geometryMm);

    // The items in the order they were added (= the order they paint in).
    const std::vector<std::unique_ptr<ReportItem>>& items() const { return m_items; }
    // The item of that name, or null.
    ReportItem* findItem(const QString& itemName) const;

    QString name;
    BandKind kind;
    double height; // mm
    bool enabled = true;
    // Called before the band prints; it may change the items and may clear `printBand`.
    std::function<void(ReportBand& band, bool& printBand)> beforePrint;

private:
    template <class T>
    T& add(std::unique_ptr<T> item);
    std::vector<std::unique_ptr<ReportItem>> m_items;
};

} // namespace quillon
