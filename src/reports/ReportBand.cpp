/*
 * Creates the items of a band: the public add functions build an item, pass its ownership to
 * m_items through one private template and return a reference for further setup.
 */
#include "reports/ReportBand.h"

namespace quillon {

template <class T>
T& ReportBand::add(std::unique_ptr<T> item)
{
    // Taken before the move empties `item`. It stays valid while m_items grows, since the vector
    // moves its pointers and not the items.
    T& ref = *item;
    m_items.push_back(std::move(item));
    return ref;
}

ReportLabel& ReportBand::addLabel(const QString& itemName, QRectF geometryMm, const QString& caption)
{
    auto& label = add(std::make_unique<ReportLabel>(itemName, geometryMm));
    label.caption = caption;
    return label;
}

ReportShape& ReportBand::addShape(const QString& itemName, QRectF geometryMm, ShapeKind shapeKind, double penPoints)
{
    return add(std::make_unique<ReportShape>(itemName, geometryMm, shapeKind, penPoints));
}

ReportShape& ReportBand::addHorizontalLine(const QString& itemName, double y, double xFrom, double xTo, double penPoints)
{
    // The ends may come in either order: xFrom 50 and xTo 20 give left 20 and width 30.
    return addShape(itemName, QRectF(qMin(xFrom, xTo), y, qAbs(xTo - xFrom), 0.0), ShapeKind::HorizontalLine, penPoints);
}

ReportShape& ReportBand::addVerticalLine(const QString& itemName, double x, double yFrom, double yTo, double penPoints)
{
    return addShape(itemName, QRectF(x, qMin(yFrom, yTo), 0.0, qAbs(yTo - yFrom)), ShapeKind::VerticalLine, penPoints);
}

ReportPicture& ReportBand::addPicture(const QString& itemName, QRectF geometryMm, const QImage& image)
{
    return add(std::make_unique<ReportPicture>(itemName, geometryMm, image));
}

ReportRichText& ReportBand::addRichText(const QString& itemName, QRectF geometryMm)
{
    return add(std::make_unique<ReportRichText>(itemName, geometryMm));
}

ReportItem* ReportBand::findItem(const QString& itemName) const
{
    // With duplicate names the item added first wins.
    for (const auto& item : m_items)
        if (item->name == itemName) return item.get();
    return nullptr;
}

} // namespace quillon
