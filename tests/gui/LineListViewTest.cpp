/*
 * Checks the list view's line splitting, painting, scrolling and selection. Painting is judged
 * from a grabbed image of the viewport: inkedRows finds the pixel rows with dark content, and
 * lineHeight and kMargin turn those rows into line numbers. The same two values place the mouse in
 * the selection test, so the tests rely on all lines having one height.
 */
#include "ui/LineListView.h"
#include "ui/UiFonts.h"
#include "verify/ErrorListText.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QScrollBar>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace quillon;

namespace {

// Rows of `image` that hold anything darker than the background.
QList<int> inkedRows(const QImage& image)
{
    // Rows are appended from top to bottom and once each, because the scan leaves a row at its
    // first dark pixel. Callers use last() as the lowest inked row.
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                rows.append(y);
                break;
            }
    return rows;
}

// The expected lines come from errorListBodyLines, so the view and the error list text cannot
// drift apart on lone CR, lone LF, empty text or a doubled CR.
TEST(LineListView, SplitsAsTheErrorListDoes)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("a"),
        QStringLiteral("a\r\nb\r\n"),
        QStringLiteral("a\nb\rc\r\n\r\nd"),
        QStringLiteral("\r\n\r\n"),
        QStringLiteral("錯誤\r\r\n　x"),
    };
    for (const QString& text : texts) {
        LineListView view;
        view.setText(text);
        EXPECT_EQ(view.lines(), errorListBodyLines(text)) << text.toStdString();
        EXPECT_EQ(view.toPlainText(), errorListBodyLines(text).join(QLatin1Char('\n')));
    }
}

// Latin and Chinese glyphs may come from different fonts with different heights, yet must not push
// later lines down or spill into the next cell.
TEST(LineListView, EveryLineIsOneCellHighWhateverItsCharacters)
{
    LineListView view;
    view.setFont(uiFont(kMingFont, 16));
    view.resize(400, 300);
    view.setText(QStringLiteral("ABC\r\n錯誤代號　　錯誤原因\r\n\r\n《AQ03》 x\r\n"));
    view.show();
    const QImage image = view.viewport()->grab().toImage();
    const int h = view.lineHeight();
    // Also guards the division by h below.
    ASSERT_GT(h, 10);
    const QList<int> rows = inkedRows(image);
    ASSERT_FALSE(rows.isEmpty());
    for (int row : rows) {
        const int line = (row - LineListView::kMargin) / h;
        EXPECT_NE(line, 2) << "the empty line has ink at row " << row;
        EXPECT_LT(line, 4) << row;
    }
    // Lines 0, 1 and 3 each have ink inside their own cell.
    for (int line : {0, 1, 3}) {
        const int top = LineListView::kMargin + line * h;
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](int r) { return r >= top && r < top + h; })) << line;
    }
}

// With 300000 lines, even a small error per line in the scroll range would leave the last line far
// from the bottom.
TEST(LineListView, ScrollsToTheLastOfManyLines)
{
    QString text;
    const int count = 300000;
    for (int i = 0; i < count; ++i) text += QStringLiteral("第%1行 line\r\n").arg(i);
    LineListView view;
    view.resize(300, 200);
    view.setText(text);
    view.show();
    ASSERT_EQ(view.lineCount(), count);
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    const QImage image = view.viewport()->grab().toImage();
    const QList<int> rows = inkedRows(image);
    ASSERT_FALSE(rows.isEmpty());
    // The last line sits just above the bottom margin, nothing is painted below it.
    const int lastTop = image.height() - LineListView::kMargin - view.lineHeight();
    EXPECT_GE(rows.last(), lastTop);
    EXPECT_LT(rows.last(), image.height() - LineListView::kMargin);
}

TEST(LineListView, SelectsWholeLinesAndCopiesThem)
{
    LineListView view;
    view.resize(300, 200);
    view.setText(QStringLiteral("a\r\nbb\r\nccc\r\nd\r\n"));
    view.show();
    const int h = view.lineHeight();
    // Aims at the middle of a cell, so a pixel of rounding cannot hit a neighbouring line.
    auto rowOf = [&](int line) { return QPoint(20, LineListView::kMargin + line * h + h / 2); };
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, rowOf(1));
    // The move is built by hand to carry the left button as held, which marks it as a drag.
    QMouseEvent move(QEvent::MouseMove, rowOf(2), view.viewport()->mapToGlobal(rowOf(2)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, rowOf(2));
    EXPECT_EQ(view.selectionStart(), 1);
    EXPECT_EQ(view.selectionEnd(), 2);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("bb\nccc"));

    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, rowOf(3));
    EXPECT_EQ(view.selectedText(), QStringLiteral("bb\nccc\nd"));
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view.selectedText(), QStringLiteral("a\nbb\nccc\nd"));
    // A new text drops the selection.
    view.setText(QStringLiteral("x"));
    // -1 stands for no selection; old line numbers would not fit the new, shorter text.
    EXPECT_EQ(view.selectionStart(), -1);
}

} // namespace
