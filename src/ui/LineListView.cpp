/*
 * Keeps one string and a list of views into it, and draws only the rows a repaint touches. setText
 * splits the string, drops the selection and calls measure, which takes row height and content
 * width from the font and then sets the scroll ranges; a font change repeats the measuring, a
 * resize only the ranges. Painting and mouse hits convert between rows and pixels with the same
 * scroll offset, margin and row height, so they must change together. The selection is an anchor
 * row and a cursor row, either both -1 or both valid.
 */
#include "ui/LineListView.h"

#include "formatdef/TextHelpers.h"
#include "platform/ParallelFor.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <limits>
#include <vector>

namespace quillon {

namespace {

// Cells a line takes in a face whose wide (CJK, full-width) characters are twice as wide as
// the others: the scroll range needs the widest line, and measuring every line of a long
// list with the font would cost more than showing it.
qsizetype cellsOf(QStringView line)
{
    qsizetype cells = 0;
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        // U+4E2D counts 2, while half-width katakana such as U+FF71 falls in the excluded range
        // and counts 1.
        cells += (u >= 0x2E80 && !(u >= 0xFF61 && u <= 0xFFDC)) || (u >= 0x1100 && u <= 0x115F) ? 2 : 1;
    }
    return cells;
}

} // namespace

LineListView::LineListView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    measure();
}

void LineListView::setText(QString text)
{
    m_text = std::move(text);
    // The views point into m_text, so the split must run on the member after the move, and any
    // later change to m_text needs a new split.
    m_lines = splitTextLines(m_text);
    m_anchor = m_cursor = -1;
    measure();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

void LineListView::clear()
{
    setText(QString());
}

QStringList LineListView::lines() const
{
    QStringList out;
    out.reserve(m_lines.size());
    for (QStringView l : m_lines) out.append(l.toString());
    return out;
}

QString LineListView::toPlainText() const
{
    // One separator between neighbours makes n - 1 of them; the empty list is handled apart so the
    // size does not start at -1.
    qsizetype size = m_lines.isEmpty() ? 0 : m_lines.size() - 1;
    for (QStringView l : m_lines) size += l.size();
    QString out;
    out.reserve(size);
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (i) out += QLatin1Char('\n');
        out += m_lines[i];
    }
    return out;
}

void LineListView::measure()
{
    const QFontMetrics fm(font());
    // At least 1, because lineAt and paintEvent divide by it.
    m_lineHeight = std::max(1, fm.height());
    // The widest line by cells, found on the cores; then that line measured with the font.
    constexpr qsizetype kPiece = 1 << 14;
    // Rounded up: 40000 lines make 56383 / 16384 = 3 pieces, and an empty list makes none. Each
    // piece writes only its own slots of the two vectors, so the workers need no lock.
    const qsizetype pieces = (m_lines.size() + kPiece - 1) / kPiece;
    std::vector<qsizetype> widest(size_t(pieces), -1), cells(size_t(pieces), 0);
    parallelFor(pieces, [&](qsizetype p) {
        for (qsizetype i = p * kPiece, end = std::min(m_lines.size(), i + kPiece); i < end; ++i)
            if (const qsizetype c = cellsOf(m_lines[i]); c > cells[size_t(p)] || widest[size_t(p)] < 0)
                cells[size_t(p)] = c, widest[size_t(p)] = i;
    });
    qsizetype best = -1, bestCells = 0;
    for (qsizetype p = 0; p < pieces; ++p)
        if (widest[size_t(p)] >= 0 && cells[size_t(p)] >= bestCells) best = widest[size_t(p)], bestCells = cells[size_t(p)];
    const int half = fm.horizontalAdvance(QLatin1Char('0'));
    int width = int(std::min<qsizetype>(bestCells * half, 1 << 24));
    // The larger of estimate and measurement wins: with a digit 8 pixels wide, 20 cells give 160,
    // but a measured 164 would be kept, and the margins make it 172.
    if (best >= 0) width = std::max(width, fm.horizontalAdvance(m_lines[best].toString()));
    m_contentWidth = width + 2 * kMargin;
    updateScrollBars();
}

void LineListView::updateScrollBars()
{
    const QSize view = viewport()->size();
    // Computed in 64 bits, since 200 million lines of 16 pixels already exceed an int.
    const qint64 contentHeight = qint64(m_lines.size()) * m_lineHeight + 2 * kMargin;
    // A scroll bar counts in ints: a list taller than that scrolls by lines instead of pixels.
    QScrollBar* v = verticalScrollBar();
    v->setSingleStep(m_lineHeight);
    v->setPageStep(view.height());
    // 100 lines of 16 pixels in a view 400 high give 1608 - 400 = 1208; content that fits gives 0.
    v->setRange(0, int(std::clamp<qint64>(contentHeight - view.height(), 0, std::numeric_limits<int>::max())));
    QScrollBar* h = horizontalScrollBar();
    h->setSingleStep(20);
    h->setPageStep(view.width());
    h->setRange(0, std::max(0, m_contentWidth - view.width()));
}

qsizetype LineListView::lineAt(int y) const
{
    // With rows of 16 pixels and a scroll value of 100, y = 20 gives 116 / 16 = row 7. Points
    // beyond either end take the nearest row; an empty list still yields 0, so callers must rule
    // that out first.
    const qint64 at = (qint64(y) + verticalScrollBar()->value() - kMargin) / m_lineHeight;
    return qsizetype(std::clamp<qint64>(at, 0, std::max<qint64>(0, m_lines.size() - 1)));
}

qsizetype LineListView::selectionStart() const
{
    return m_anchor < 0 ? -1 : std::min(m_anchor, m_cursor);
}

qsizetype LineListView::selectionEnd() const
{
    return m_anchor < 0 ? -1 : std::max(m_anchor, m_cursor);
}

void LineListView::selectAll()
{
    if (m_lines.isEmpty()) return;
    m_anchor = 0;
    m_cursor = m_lines.size() - 1;
    viewport()->update();
}

QString LineListView::selectedText() const
{
    QString out;
    // Without a selection the start is -1, the loop does not run and the result is empty.
    for (qsizetype i = selectionStart(); i >= 0 && i <= selectionEnd(); ++i) {
        if (i > selectionStart()) out += QLatin1Char('\n');
        out += m_lines[i];
    }
    return out;
}

void LineListView::copy() const
{
    if (selectionStart() >= 0) QApplication::clipboard()->setText(selectedText());
}

void LineListView::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    p.setFont(font());
    const QFontMetrics fm(font());
    const QRect area = event->rect();
    const qint64 top = verticalScrollBar()->value();
    const int x = kMargin - horizontalScrollBar()->value();
    const qsizetype first = qsizetype(std::max<qint64>(0, (top + area.top() - kMargin) / m_lineHeight));
    // For an empty list this is -1, so nothing is drawn.
    const qsizetype last = std::min<qsizetype>(m_lines.size() - 1, qsizetype((top + area.bottom() - kMargin) / m_lineHeight));
    const QPalette& pal = palette();
    for (qsizetype i = first; i <= last; ++i) {
        const int y = int(qint64(i) * m_lineHeight + kMargin - top);
        const bool selected = i >= selectionStart() && i <= selectionEnd() && selectionStart() >= 0;
        if (selected) p.fillRect(QRect(0, y, viewport()->width(), m_lineHeight), pal.brush(QPalette::Highlight));
        p.setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // drawText takes the baseline, hence the ascent added to the row's top.
        p.drawText(x, y + fm.ascent(), m_lines[i].toString());
    }
}

void LineListView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void LineListView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Row height and content width both depend on the font, so the old values would misplace
        // rows and scroll ranges.
        measure();
        viewport()->update();
    }
}

void LineListView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::SelectAll)) return selectAll();
    if (event->matches(QKeySequence::Copy)) return copy();
    if (event->matches(QKeySequence::MoveToStartOfDocument)) return verticalScrollBar()->setValue(0);
    if (event->matches(QKeySequence::MoveToEndOfDocument)) return verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    QAbstractScrollArea::keyPressEvent(event);
}

void LineListView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_lines.isEmpty()) return QAbstractScrollArea::mousePressEvent(event);
    const qsizetype at = lineAt(event->position().toPoint().y());
    // A plain click starts a new selection, while Shift keeps the anchor: with the anchor at 3, a
    // Shift-click on 8 selects 3 to 8, and another on 1 selects 1 to 3.
    if (!(event->modifiers() & Qt::ShiftModifier) || m_anchor < 0) m_anchor = at;
    m_cursor = at;
    viewport()->update();
}

void LineListView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_anchor < 0) return QAbstractScrollArea::mouseMoveEvent(event);
    const int y = event->position().toPoint().y();
    // Dragging past the edge scrolls on.
    if (y < 0) verticalScrollBar()->setValue(verticalScrollBar()->value() + y);
    else if (y > viewport()->height()) verticalScrollBar()->setValue(verticalScrollBar()->value() + y - viewport()->height());
    // Looked up after the scrolling above, because lineAt reads the new scroll value.
    m_cursor = lineAt(y);
    viewport()->update();
}

} // namespace quillon
