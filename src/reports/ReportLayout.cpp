/*
 * Turns a report's bands into recorded page pictures in two phases. placeBand runs the events,
 * measures and wraps text, and decides the page and place of each item, but paints nothing; it
 * queues closures in m_pages through addOp. finish then replays each page's closures into one
 * QPicture and collects these in a ReportPageStore. Bands share m_cursor, the page and height
 * where the next one starts, so they must be placed in printing order and before finish. Positions
 * are kept in millimetres and converted by px() to picture units when something is measured or
 * drawn.
 */
#include "reports/ReportLayout.h"

#include "reports/Report.h"
#include "reports/ReportEngine.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace quillon {

namespace {

constexpr double kEpsilonMm = 0.01;
constexpr double kRuleClearanceMm = 0.3;

double px(double mm)
{
    return mm * kPicturePerMm;
}

// Windows breaks are unified before lone carriage returns; the other way round, each "\r\n" would
// count as two breaks. Empty text still gives one empty paragraph, hence one line.
QStringList paragraphs(const QString& text)
{
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return unified.split(QLatin1Char('\n'));
}

// Length of the character (surrogate pair or single unit) at `i`.
qsizetype charLength(const QString& s, qsizetype i)
{
    // An unpaired surrogate counts as one unit, so a loop stepping by this length moves on even in
    // malformed text.
    return (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ? 2 : 1;
}

QPen shapePen(const QColor& color, double points, Qt::PenCapStyle cap)
{
    QPen pen(color);
    // The floor of 0.1 point keeps a width of 0 from becoming Qt's cosmetic pen, whose thickness
    // ignores scaling.
    pen.setWidthF(qMax(0.1, points) * kPictureDpi / 72.0);
    pen.setCapStyle(cap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

} // namespace

// Breaks between any two characters, measuring the whole candidate line each time instead of
// adding up single widths. A wrapWidth of 0 or less splits at hard breaks only, and an empty
// paragraph stays as a blank line.
QList<TextLine> wrapAnywhere(const QString& text, const QFont& font, double wrapWidth)
{
    const QFontMetricsF fm(font);
    QList<TextLine> lines;
    for (const QString& paragraph : paragraphs(text)) {
        if (wrapWidth <= 0 || fm.horizontalAdvance(paragraph) <= wrapWidth) {
            lines.append({paragraph, fm.horizontalAdvance(paragraph)});
            continue;
        }
        qsizetype start = 0;
        while (start < paragraph.size()) {
            qsizetype end = start;
            double width = 0;
            while (end < paragraph.size()) {
                const qsizetype next = end + charLength(paragraph, end);
                const double w = fm.horizontalAdvance(paragraph.mid(start, next - start));
                // The first character is taken even when it is wider than the line; otherwise
                // `end` would stay at `start` and the outer loop would never finish.
                if (w > wrapWidth && end > start) break;
                end = next;
                width = w;
            }
            // Blanks that do not fit end the line without taking room on the next one.
            qsizetype resume = end;
            while (resume < paragraph.size() && paragraph.at(resume) == QLatin1Char(' ')) ++resume;
            lines.append({paragraph.mid(start, end - start), width});
            start = resume;
        }
    }
    return lines;
}

// Works in whole pixels and never enlarges the font. `smallestPixels` is returned without being
// tested if nothing larger fits, so the result may still overflow and the caller has to deal with
// that.
QFont fittingFont(const QString& text, const QFont& font, int smallestPixels, const QSizeF& box, bool wrap)
{
    const auto fits = [&](int pixels) {
        QFont f = font;
        f.setPixelSize(pixels);
        const QList<TextLine> lines = wrapAnywhere(text, f, wrap ? box.width() : 0.0);
        // Counts one pixel size per line, the same advance placeLabel uses; the two must agree or
        // a text judged to fit would be cut.
        if (double(pixels) * lines.size() > box.height() + 1e-6) return false;
        // Catches lines that wrapping cannot narrow: unwrapped text, or a single character wider
        // than the box.
        for (const TextLine& line : lines)
            if (line.width > box.width() + 1e-6) return false;
        return true;
    };
    // The largest size that fits: the test only gets easier as the size goes down.
    int low = std::max(1, std::min(smallestPixels, font.pixelSize())), high = std::max(low, font.pixelSize());
    if (fits(high)) low = high;
    else
        while (high - low > 1) {
            // `high` is known not to fit, and `low` either fits or is the floor. From 80 and 120,
            // a fitting 100 moves `low` up and a failing 110 moves `high` down, until the two are
            // neighbours and `low` is the answer.
            const int mid = (low + high) / 2;
            (fits(mid) ? low : high) = mid;
        }
    QFont fitted = font;
    fitted.setPixelSize(low);
    return fitted;
}

QList<TextLine> wrapAtWords(const QString& line, const QFont& font, double wrapWidth)
{
    QString text = line;
    while (text.endsWith(QLatin1Char('\r')) || text.endsWith(QLatin1Char('\n'))) text.chop(1);
    // A blank source line yields one empty line, so it still takes up a line's height in the flow.
    if (text.isEmpty()) return {TextLine{}};
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    QList<TextLine> lines;
    layout.beginLayout();
    for (QTextLine tl = layout.createLine(); tl.isValid(); tl = layout.createLine()) {
        // The width has to be set before the line's start and length are read, because it decides
        // how much text the line takes. Without a wrap width, a huge one keeps the text together.
        tl.setLineWidth(wrapWidth > 0 ? wrapWidth : 1e9);
        lines.append({text.mid(tl.textStart(), tl.textLength()), tl.naturalTextWidth()});
    }
    layout.endLayout();
    return lines;
}

ReportLayout::ReportLayout(const Report& report)
    : m_report(report),
      m_pageMm(report.pageSizeMm()),
      m_top(report.topMargin),
      m_bottom(report.pageSizeMm().height() - report.bottomMargin),
      m_left(report.leftMargin)
{
    m_cursor = {0, m_top};
    // The first page exists from the start, so a report that prints nothing still yields one blank
    // page.
    m_pages.resize(1);
}

// Pages are added on demand, and closures run in the order they were queued, so later items paint
// over earlier ones.
void ReportLayout::addOp(int page, PaintOp op)
{
    if (page >= int(m_pages.size())) m_pages.resize(page + 1);
    m_pages[page].push_back(std::move(op));
}

void ReportLayout::placeBand(ReportBand& band)
{
    if (!band.enabled) return;
    bool printBand = true;
    // Runs before the height is read, so changes the handler makes to the band count in the page
    // break below. A band cancelled here leaves the cursor where it was.
    if (band.beforePrint) band.beforePrint(band, printBand);
    if (!printBand) return;

    // A band that does not fit the rest of the page starts a new one (unless the page is empty).
    if (m_cursor.y + band.height > m_bottom + kEpsilonMm && m_cursor.y > m_top + kEpsilonMm)
        m_cursor = {m_cursor.page + 1, m_top};
    // With a lower limit of 287 mm, a 40 mm band at 250 would end at 290 and so moves to the next
    // page. Every item is placed from this start, even one that follows a rich text which ran on
    // to later pages; only rich text can push the band's end further down.
    const Position start = m_cursor;
    Position end{start.page, start.y + band.height};

    for (const auto& item : band.items()) {
        if (!item->enabled) continue;
        ReportItem* raw = item.get();
        if (auto* label = dynamic_cast<ReportLabel*>(raw)) placeLabel(*label, start.page, m_left, start.y);
        else if (auto* shape = dynamic_cast<ReportShape*>(raw)) placeShape(*shape, start.page, m_left, start.y);
        else if (auto* picture = dynamic_cast<ReportPicture*>(raw)) placePicture(*picture, start.page, m_left, start.y);
        else if (auto* rich = dynamic_cast<ReportRichText*>(raw)) {
            Position last = flowRichText(*rich, start.page, m_left, start.y);
            // The band keeps the room below its rich text.
            last.y += qMax(0.0, band.height - rich->geometry.bottom());
            // The page decides before the height: an end at 20 mm on the next page is later than
            // one at 200 mm on this page.
            if (last.page > end.page || (last.page == end.page && last.y > end.y)) end = last;
        }
    }
    m_cursor = end;
    if (int(m_pages.size()) <= m_cursor.page) m_pages.resize(m_cursor.page + 1);
}

// onPrint runs first because it may change the font and the text; everything measured afterwards
// depends on both. The label stays on its one page, and stretching it does not move the band's
// end.
void ReportLayout::placeLabel(ReportLabel& label, int page, double left, double top)
{
    QString text = label.caption;
    if (label.onPrint) label.onPrint(label, text);
    QFont font = reportFont(label.fontName, label.fontSize, label.bold);
    QRectF rect(px(left + label.geometry.left()), px(top + label.geometry.top()), px(label.geometry.width()),
                px(label.geometry.height()));
    const bool autoSize = label.geometry.width() <= 0;
    // Shrinking needs a fixed box, so it is ignored for labels that take their width or height
    // from the text.
    const bool shrinks = label.shrinkToPoints > 0 && !autoSize && rect.height() > 0;
    // Half a 1-point rule and a hair: a rule along the box's bottom edge stays clear.
    const QSizeF fitBox(rect.width(), rect.height() - px(kRuleClearanceMm));
    if (shrinks)
        font = fittingFont(text, font, reportFont(label.fontName, label.shrinkToPoints, label.bold).pixelSize(), fitBox,
                           label.wordWrap);
    const QFontMetricsF fm(font);
    QList<TextLine> lines = wrapAnywhere(text, font, (label.wordWrap && !autoSize) ? rect.width() : 0.0);
    // Reached when even the smallest size is too tall: four lines of 30 units in a box of 100 lose
    // the last one, leaving 90.
    if (shrinks)
        while (!lines.isEmpty() && double(font.pixelSize()) * lines.size() > fitBox.height() + 1e-6) lines.removeLast();
    // Lines advance by the point size, as the forms were laid out; the font's own spacing
    // (about 1.1 em for the Kai face) would push the last line of a full box onto the rule below.
    const double lineHeight = font.pixelSize();
    const double textHeight = lineHeight * lines.size();
    if (autoSize) {
        double widest = 0;
        for (const auto& line : lines) widest = std::max(widest, line.width);
        rect.setWidth(widest);
    }
    if (rect.height() <= 0 || (label.autoStretch && textHeight > rect.height())) rect.setHeight(textHeight);

    // Text taller than its box gives a negative offset here, so centred text overhangs at both
    // ends and bottom-aligned text at the top; the clip below cuts it off.
    double y = rect.top();
    if (label.alignment & Qt::AlignVCenter) y += (rect.height() - textHeight) / 2;
    else if (label.alignment & Qt::AlignBottom) y += rect.height() - textHeight;

    const bool opaque = !label.transparent;
    const QColor background = label.background, color = label.color;
    const Qt::Alignment alignment = label.alignment;
    // Where the font's height exceeds the em, the excess is shared above and below the line.
    const double firstBaseline = y + fm.ascent() - (fm.height() - lineHeight) / 2;
    // Captures copies, since the closure runs only in finish, when the label may have changed or
    // this call's locals are gone.
    addOp(page, [=](QPainter& p) {
        if (opaque) p.fillRect(rect, background);
        // A label never paints outside its rectangle, whatever its text.
        p.save();
        p.setClipRect(rect);
        p.setFont(font);
        p.setPen(color);
        // For a 100-unit font with ascent 90 and height 110, the first baseline lies 85 below the
        // text's top, and each further one 100 lower.
        double baseline = firstBaseline;
        for (const auto& line : lines) {
            double x = rect.left();
            if (alignment & Qt::AlignHCenter) x += (rect.width() - line.width) / 2;
            else if (alignment & Qt::AlignRight) x += rect.width() - line.width;
            p.drawText(QPointF(x, baseline), line.text);
            baseline += lineHeight;
        }
        p.restore();
    });
}

void ReportLayout::placeShape(const ReportShape& shape, int page, double left, double top)
{
    const QRectF g = shape.geometry.translated(left, top);
    const QRectF rect(px(g.left()), px(g.top()), px(g.width()), px(g.height()));
    const ShapeKind kind = shape.kind;
    // Square caps carry a line half a pen width past both ends, so rules that meet at a corner
    // close it without a notch.
    const QPen pen = shapePen(shape.color, shape.penWidth, kind == ShapeKind::Rectangle ? Qt::FlatCap : Qt::SquareCap);
    addOp(page, [=](QPainter& p) {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        switch (kind) {
        case ShapeKind::Rectangle: {
            // The outline stays inside the geometry.
            const double half = pen.widthF() / 2;
            p.drawRect(rect.adjusted(half, half, -half, -half));
            break;
        }
        case ShapeKind::HorizontalLine:
            p.drawLine(QPointF(rect.left(), rect.center().y()), QPointF(rect.right(), rect.center().y()));
            break;
        case ShapeKind::VerticalLine:
            p.drawLine(QPointF(rect.center().x(), rect.top()), QPointF(rect.center().x(), rect.bottom()));
            break;
        }
    });
}

void ReportLayout::placePicture(const ReportPicture& picture, int page, double left, double top)
{
    if (picture.image.isNull()) return;
    const QRectF g = picture.geometry.translated(left, top);
    const QRectF rect(px(g.left()), px(g.top()), px(g.width()), px(g.height()));
    const QImage image = picture.image;
    addOp(page, [=](QPainter& p) { p.drawImage(rect, image); });
}

// Returns the position just below the last line. Continuation pages start at the top margin, not
// at the item's offset in the band.
ReportLayout::Position ReportLayout::flowRichText(const ReportRichText& text, int page, double left, double top)
{
    const QFont font = reportFont(text.fontName, text.fontSize, text.bold);
    const QFontMetricsF fm(font);
    const double lineMm = fm.lineSpacing() / kPicturePerMm;
    const double ascent = fm.ascent();
    const double x = px(left + text.geometry.left());
    const double width = px(text.geometry.width() > 0 ? text.geometry.width() : m_report.printableWidthMm());
    Position at{page, top + text.geometry.top()};
    const QColor color = text.color;
    for (qsizetype i = 0; i < text.lines.size(); ++i) {
        const QString& source = text.lines[i];
        // A heading line wider than the item keeps to one line in a smaller font.
        QFont lineFont = font;
        // The practically unlimited height makes width the only test.
        if (i < text.fitFirstLines && fm.horizontalAdvance(source) > width)
            lineFont = fittingFont(source, font, 1, QSizeF(width, 1e12), false);
        for (const TextLine& line : wrapAtWords(source, lineFont, width)) {
            // With 5 mm lines and a limit of 287, a line at 282 stays and one at 283 moves on. A
            // line already at the top margin is placed regardless, as another page would give it
            // no more room.
            if (at.y + lineMm > m_bottom + kEpsilonMm && at.y > m_top + kEpsilonMm) at = {at.page + 1, m_top};
            // Uses the ascent and spacing of the normal font even for a shrunken heading, so the
            // line rhythm stays even.
            const double baseline = px(at.y) + ascent;
            const QString s = line.text;
            addOp(at.page, [=](QPainter& p) {
                p.setFont(lineFont);
                p.setPen(color);
                p.drawText(QPointF(x, baseline), s);
            });
            at.y += lineMm;
        }
    }
    return at;
}

ReportPageStore ReportLayout::finish()
{
    ReportPageStore store(m_report.paperSize, m_report.orientation, m_pageMm, kPictureDpi);
    const QRect bounds(0, 0, qRound(px(m_pageMm.width())), qRound(px(m_pageMm.height())));
    for (const auto& ops : m_pages) {
        QPicture picture;
        picture.setBoundingRect(bounds);
        QPainter painter(&picture);
        for (const auto& op : ops) op(painter);
        // Recording must be closed before the picture is stored.
        painter.end();
        // Makes the picture's bounds the whole paper, however little was painted on it.
        picture.setBoundingRect(bounds);
        store.addPage(picture);
    }
    return store;
}

} // namespace quillon
