#pragma once
// The printable items of a report band. Positions and sizes are millimetres from the band's
// top-left corner; font sizes and pen widths are points.
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

namespace quillon {

class ReportItem {
public:
    explicit ReportItem(QString name, QRectF geometryMm) : name(std::move(name)), geometry(geometryMm) {}
    virtual ~ReportItem() = default;
    ReportItem(const ReportItem&) = delete;
    ReportItem& operator=(const ReportItem&) = delete;

    QString name;
    QRectF geometry;     // mm, relative to the band
    bool enabled = true; // a disabled item prints nothing
};

// The font and colour of an item that prints text.
struct ReportTextStyle {
    // Sets font name, size and weight in one go.
    void setFont(const QString& family, double points, bool isBold = false)
    {
        fontName = family;
        fontSize = points;
        bold = isBold;
    }

    QString fontName = QStringLiteral("Arial");
    double fontSize = 10.0; // points
    bool bold = false;
    QColor color = Qt::black;
};

// A caption. A width of 0 sizes the label to its text (one line per hard line break);
// a height of 0 gives the text's own height.
class ReportLabel final : public ReportItem, public ReportTextStyle {
public:
    using ReportItem::ReportItem;

    QString caption;
    // Horizontal (left, centre, right) and vertical (top, centre, bottom) placement.
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    // Wrap at the label's width; a line may break between any two characters. Hard line
    // breaks ("\n", "\r\n") always start a new line.
    bool wordWrap = false;
    // The label grows downwards when its wrapped text needs more height.
    bool autoStretch = false;
    // An opaque label paints its rectangle in `background` before the text.
    bool transparent = true;
    QColor background = Qt::white;

    // Called when the label prints, with the text about to be printed; it may change the
    // text and the label's font (the change stays on the label).
    std::function<void(ReportLabel& label, QString& text)> onPrint;

    // Above 0: the text shrinks from the label's size (after onPrint) down to this many
    // points until the whole of it fits the rectangle, clear of a rule along its bottom
    // edge; lines that still do not fit at this size are left out, never painted in part.
    double shrinkToPoints = 0;
};

enum class ShapeKind { Rectangle, HorizontalLine, VerticalLine };

// A rectangle (the geometry's outline) or a line. A horizontal line runs across the
// geometry's width at its vertical centre, a vertical line down its height at its horizontal
// centre, so a line of height (width) 0 lies exactly at geometry.top() (left()).
class ReportShape final : public ReportItem {
public:
    ReportShape(QString name, QRectF geometryMm, ShapeKind kind, double penPoints = 1.0)
        : ReportItem(std::move(name), geometryMm),
          kind(kind),
          penWidth(penPoints)
    {}
    ShapeKind kind;
    double penWidth; // points
    QColor color = Qt::black;
};

// A picture drawn into its geometry (stretched to fill it).
class ReportPicture final : public ReportItem {
public:
    ReportPicture(QString name, QRectF geometryMm, QImage image = {})
        : ReportItem(std::move(name), geometryMm),
          image(std::move(image))
    {}
    QImage image;
};

// Rich text that stretches: its lines wrap at the item's width (at word boundaries where it
// can, anywhere otherwise) and continue on as many pages as they need.
class ReportRichText final : public ReportItem, public ReportTextStyle {
public:
    using ReportItem::ReportItem;

    QStringList lines;
    // The first this many lines (a heading) each stay on one line: one wider than the item
    // is printed in a font just small enough to fit it, at the same line spacing.
    int fitFirstLines = 0;
};

} // namespace quillon
