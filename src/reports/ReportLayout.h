#pragma once
// Lays a report's bands out on pages (internal to the engine). Events run while the bands
// are placed; painting is collected per page and recorded into the pictures at the end, so a
// band whose rich text runs over several pages can still add items to its first page.
#include "reports/ReportPageStore.h"

#include <QFont>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

namespace quillon {

class Report;
class ReportBand;
class ReportLabel;
class ReportRichText;
class ReportShape;
class ReportPicture;

// Page pictures are recorded in 1/720 inch: one point is ten picture pixels.
inline constexpr double kPictureDpi = 720.0;
inline constexpr double kPicturePerMm = kPictureDpi / 25.4;

struct TextLine {
    QString text;
    double width = 0; // picture pixels
};

// Splits `text` at its hard line breaks and, when `wrapWidth` > 0, wraps each paragraph so
// that no line is wider than it, breaking between any two characters. A blank at a break is
// dropped. A character wider than the whole width still gets a line of its own.
QList<TextLine> wrapAnywhere(const QString& text, const QFont& font, double wrapWidth);

// The largest font, from `font`'s pixel size down to `smallestPixels`, in which `text` fits
// `box` (picture pixels): on one line when `wrap` is false, else wrapped as wrapAnywhere does
// with lines advancing by the pixel size. `smallestPixels` when none is small enough.
QFont fittingFont(const QString& text, const QFont& font, int smallestPixels, const QSizeF& box, bool wrap);

// Wraps one line of rich text at `wrapWidth`: at word boundaries where possible.
QList<TextLine> wrapAtWords(const QString& line, const QFont& font, double wrapWidth);

class ReportLayout {
public:
    explicit ReportLayout(const Report& report);
    void placeBand(ReportBand& band);
    ReportPageStore finish();

private:
    using PaintOp = std::function<void(QPainter&)>;
    struct Position {
        int page = 0;
        double y = 0; // mm from the paper's top
    };

    void addOp(int page, PaintOp op);
    void placeLabel(ReportLabel& label, int page, double left, double top);
    void placeShape(const ReportShape& shape, int page, double left, double top);
    void placePicture(const ReportPicture& picture, int page, double left, double top);
    // Flows the lines over pages; returns where the last line ends.
    Position flowRichText(const ReportRichText& text, int page, double left, double top);

    const Report& m_report;
    QSizeF m_pageMm;
    double m_top, m_bottom, m_left;
    Position m_cursor;
    std::vector<std::vector<PaintOp>> m_pages;
};

} // namespace quillon
