// The report engine: wrapping, placement in millimetres, events, pages and printing.
#include "reports/ReportEngine.h"
#include "reports/ErrorListReport.h"
#include "reports/ReportLayout.h"
#include "reports/ReportPictures.h"

#include "PdfClients.h"
#include "ReportTestSupport.h"
#include "verify/ErrorListText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillon;

namespace {

// The page at twice its screen size (about 0.13 mm a pixel).
QImage render(const ReportPageStore& pages, int index)
{
    QImage image(pages.screenSize() * 2, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so without the fill the ink search could find marks
    // that nobody drew.
    image.fill(Qt::white);
    QPainter painter(&image);
    drawReportPage(painter, pages, index, QRectF(QPointF(0, 0), QSizeF(image.size())));
    return image;
}

// The bounding box of everything not white, in millimetres of the paper; empty when blank.
QRectF inkMm(const QImage& image, QSizeF pageMm)
{
    // The limits start inside out, so the first dark pixel sets all four. If none is found, right
    // stays at -1, which is the test for a blank page below.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        // Reading a row as QRgb values is valid because render() makes 32-bit images.
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qGray(row[x]) < 160) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    }
    if (right < 0) return {};
    const double sx = pageMm.width() / image.width(), sy = pageMm.height() / image.height();
    // right and bottom are the last dark pixels themselves, hence the + 1: a single dark pixel has
    // a width of one pixel, not zero.
    return QRectF(left * sx, top * sy, (right + 1 - left) * sx, (bottom + 1 - top) * sy);
}

// Callers may pass the result of prepare() directly; the temporary store lives until the whole
// expression has been evaluated.
QRectF inkOfPage(const ReportPageStore& pages, int index = 0)
{
    return inkMm(render(pages, index), pages.pageSizeMm());
}

QStringList texts(const QList<TextLine>& lines)
{
    QStringList out;
    for (const auto& l : lines) out << l.text;
    return out;
}

} // namespace

// Widths are given in units of one full-width character, so the cases do not depend on the metrics
// of the font in use. At 2.5 units two characters fit, and five break into 2, 2 and 1. A space at
// the break is dropped. At 0.5 units not even one fits, yet each line still takes one. A width of
// 0 turns wrapping off and leaves only the hard breaks, and a null text gives one empty line
// rather than none.
TEST(ReportEngine, WrapsBetweenAnyTwoCharactersAndHonoursHardBreaks)
{
    const QFont font = reportFont(QStringLiteral("標楷體"), 10);
    const double em = QFontMetricsF(font).horizontalAdvance(QStringLiteral("一"));
    struct Case {
        QString text;
        double widthInEm;
        QStringList lines;
    } cases[] = {
        {QStringLiteral("一二三四五"), 2.5, {QStringLiteral("一二"), QStringLiteral("三四"), QStringLiteral("五")}},
        {QStringLiteral("一二三四 五六"), 4.2, {QStringLiteral("一二三四"), QStringLiteral("五六")}},
        {QStringLiteral("一\r\n二\n三"), 0, {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")}},
        {QStringLiteral("一二三"), 0.5, {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")}},
        {QStringLiteral("一二三"), 0, {QStringLiteral("一二三")}},
        {QString(), 3, {QString()}},
    };
    for (const auto& c : cases) EXPECT_EQ(texts(wrapAnywhere(c.text, font, c.widthInEm * em)), c.lines) << c.text.toStdString();
}

// Item positions count from the margins, which are 10 mm here. The horizontal line at y 100 from x
// 20 to 120 therefore lies on paper at y 110 from 30 to 130, and the vertical one at x 50 from y
// 30 to 80 lies at x 60 from 40 to 90.
TEST(ReportEngine, PlacesItemsInMillimetresFromTheMargins)
{
    struct Case {
        const char* what;
        std::function<void(ReportBand&)> add;
        QRectF expected; // mm on paper
    } cases[] = {
        {"horizontal line", [](ReportBand& b) { b.addHorizontalLine("l", 100, 20, 120, 1); }, {30, 110, 100, 0}},
        {"vertical line", [](ReportBand& b) { b.addVerticalLine("l", 50, 30, 80, 1); }, {60, 40, 0, 50}},
        {"rectangle",
         [](ReportBand& b) {
             b.addShape("r", {10, 10, 60, 40}, ShapeKind::Rectangle, 3);
         },
         {20, 20, 60, 40}},
    };
    for (const auto& c : cases) {
        Report report;
        // 277 mm is the height of A4 less both margins, 297 - 2 x 10, so the band fills the page.
        auto& band = report.addBand("b", BandKind::Title, 277);
        c.add(band);
        const QRectF ink = inkOfPage(report.prepare());
        // The expected boxes describe lines without thickness; the tolerance takes up the stroke
        // and the rounding to pixels.
        EXPECT_NEAR(ink.left(), c.expected.left(), 0.7) << c.what;
        EXPECT_NEAR(ink.top(), c.expected.top(), 0.7) << c.what;
        EXPECT_NEAR(ink.right(), c.expected.right(), 0.7) << c.what;
        EXPECT_NEAR(ink.bottom(), c.expected.bottom(), 0.7) << c.what;
    }
}

TEST(ReportEngine, AlignsLabelTextInsideItsRectangle)
{
    for (auto [alignment, expectLeft] : {std::pair{Qt::AlignLeft, true}, std::pair{Qt::AlignRight, false}}) {
        Report report;
        // With the 10 mm margins the label covers 50 to 130 mm across and 50 to 56 mm down. The
        // limits below come from these figures.
        auto& label = report.addBand("b", BandKind::Title, 100).addLabel("l", {40, 40, 80, 6}, QStringLiteral("統一編號"));
        label.setFont(QStringLiteral("標楷體"), 10);
        label.alignment = alignment | Qt::AlignTop;
        const QRectF ink = inkOfPage(report.prepare());
        ASSERT_FALSE(ink.isEmpty());
        // A point is 25.4 / 72 mm, so four characters of 10 points are about 14.1 mm wide. Side
        // bearings make the ink a little narrower.
        EXPECT_NEAR(ink.width(), 4 * 10 * 25.4 / 72, 2.0); // four full-width characters of 10 points
        if (expectLeft) EXPECT_NEAR(ink.left(), 50, 1.0);
        else EXPECT_NEAR(ink.right(), 130, 1.0);
        EXPECT_GT(ink.top(), 49.5);
        EXPECT_LT(ink.bottom(), 56.5);
    }
}

// The label is 4.5 characters wide, so four fit on a line and 24 characters make six lines with
// five advances between them. At 10 points that is 5 x 3.53, about 17.6 mm. The label's height of
// 0 does not cut the text off.
TEST(ReportEngine, WrappedLinesAdvanceByThePointSize)
{
    // "一" is a single stroke at the same height in every line: the ink from the first to the
    // last stroke spans five line advances.
    const double pointMm = 25.4 / 72;
    for (double points : {6.0, 10.0, 14.0}) {
        Report report;
        auto& label =
            report.addBand("b", BandKind::Title, 200).addLabel("l", {40, 40, 4.5 * points * pointMm, 0}, QString(24, u'一'));
        label.setFont(QStringLiteral("標楷體"), points);
        label.wordWrap = true;
        const QRectF ink = inkOfPage(report.prepare());
        ASSERT_FALSE(ink.isEmpty());
        // The allowance is a tenth of one advance plus 0.3 mm, so it grows with the font size.
        EXPECT_NEAR(ink.height(), 5 * points * pointMm, 0.1 * points * pointMm + 0.3) << points;
    }
}

TEST(ReportEngine, ALabelPaintsOnlyInsideItsRectangle)
{
    // Text that neither fits across nor down: a line too wide unwrapped, and wrapped lines
    // that need more height than the label has.
    const struct {
        QRectF box;
        bool wrap;
    } cases[] = {{{40, 40, 12, 5}, false}, {{40, 40, 12, 7}, true}};
    for (const auto& c : cases) {
        Report report;
        auto& label = report.addBand("b", BandKind::Title, 100).addLabel("l", c.box, QStringLiteral("營利事業所得稅結算申報"));
        label.setFont(QStringLiteral("標楷體"), 10);
        label.wordWrap = c.wrap;
        const QRectF ink = inkOfPage(report.prepare());
        ASSERT_FALSE(ink.isEmpty());
        // Moves the box by the margins to its place on paper and widens it by 0.15 mm, about one
        // pixel of the rendered image, so that rounding at an edge does not count as overflow.
        const QRectF box = c.box.translated(10, 10).adjusted(-0.15, -0.15, 0.15, 0.15);
        EXPECT_TRUE(box.contains(ink)) << c.wrap << " ink " << ink.left() << "," << ink.top() << " " << ink.width() << "x"
                                       << ink.height();
    }
}

// The handlers work on the report's own objects: onPrint may replace the text through its
// reference and change the label, and beforePrint may refuse the whole band. The same report is
// prepared three times, so each step has to undo what the previous one set.
TEST(ReportEngine, EventsChangeTextAndFontAndMayDropTheBand)
{
    Report report;
    auto& band = report.addBand("b", BandKind::Title, 50);
    auto& label = band.addLabel("l", {0, 0, 0, 0}, QStringLiteral("原"));
    QStringList seen;
    label.onPrint = [&](ReportLabel& l, QString& text) {
        seen << text;
        text = QStringLiteral("一二三四五六七八九十");
        l.fontSize = 20;
    };
    const QRectF ink = inkOfPage(report.prepare());
    EXPECT_EQ(seen, QStringList{QStringLiteral("原")});
    // The size set inside the handler stays on the label after prepare(); it is not limited to
    // that one run.
    EXPECT_EQ(label.fontSize, 20);
    // Ten characters of 20 points are about 70.6 mm wide, which only the replaced text in the new
    // size can reach.
    EXPECT_NEAR(ink.width(), 10 * 20 * 25.4 / 72, 3.0);

    band.beforePrint = [](ReportBand&, bool& print) { print = false; };
    EXPECT_TRUE(inkOfPage(report.prepare()).isEmpty());

    // The band must print again here, or the page would be blank because of the band and prove
    // nothing about the disabled label.
    band.beforePrint = nullptr;
    label.enabled = false;
    EXPECT_TRUE(inkOfPage(report.prepare()).isEmpty());
}

TEST(ReportEngine, RichTextRunsOverPagesInsideTheMargins)
{
    ErrorListReport report;
    QStringList lines;
    for (int i = 1; i <= 150; ++i) lines << QStringLiteral("　第%1行　審核異常清單的內容 AQ03 ====").arg(i);
    report.setErrData(lines);
    const ReportPageStore pages = report.prepare();
    ASSERT_GE(pages.pageCount(), 3);
    for (int p = 0; p < pages.pageCount(); ++p) {
        const QRectF ink = inkOfPage(pages, p);
        ASSERT_FALSE(ink.isEmpty()) << p;
        EXPECT_GE(ink.top(), 10.0) << p;
        // 287 mm is the page height of 297 less the bottom margin of 10.
        EXPECT_LE(ink.bottom(), 287.0) << p;
        EXPECT_GE(ink.left(), 10.0) << p;
    }

    // New data replaces the old lines instead of adding to them, so the same report shrinks back
    // to one page.
    report.setErrData({QStringLiteral("一行")});
    EXPECT_EQ(report.prepare().pageCount(), 1);
}

TEST(ReportEngine, LongRichTextLinesWrapAtTheBandWidth)
{
    // Past the ten heading lines a long line wraps.
    ErrorListReport report;
    QStringList lines(10, QString());
    // The run of 89 spaces pushes the end of the line past the band, which reaches 200 mm on
    // paper, the page width of 210 less the right margin.
    lines << QStringLiteral("　媒申檔案：12345678.C01") + QString(89, QLatin1Char(' ')) + QStringLiteral("版本：115.00 1150415");
    report.setErrData(lines);
    const QRectF ink = inkOfPage(report.prepare());
    EXPECT_LE(ink.right(), 200.0);
    // Blank lines leave no ink, so the height measured is that of the long line alone.
    EXPECT_GT(ink.height(), 6.0); // two lines
}

TEST(ReportEngine, TheErrorListHeadingKeepsEachLineOnOneLineInsideTheBand)
{
    const ErrorListFrame frame{QStringLiteral("114"), QStringLiteral("76397250"), QStringLiteral(".C01"),
                               QStringLiteral("115.00 1150415"), QStringLiteral("114/06/05")};
    const QStringList framed = errorListBodyLines(frameErrorList(QString(), QStringLiteral("2"), 0, frame));
    // Each heading line is printed by itself at its own index, with the other lines blank. The
    // position has to be kept because the first ten lines are treated as heading, and the ink then
    // measures this line alone.
    for (int line : {1, 3}) {
        ErrorListReport report;
        QStringList lines(10, QString());
        lines[line] = framed[line];
        report.setErrData(lines);
        const QRectF ink = inkOfPage(report.prepare());
        EXPECT_LE(ink.right(), 200.2) << line;
        EXPECT_LT(ink.height(), 4.5) << line << ": one line";
        // Shrunk only as much as it needs: it still fills most of the band.
        EXPECT_GT(ink.right(), 185.0) << line;
    }
}

TEST(ReportEngine, PaperSizeAndOrientation)
{
    Report report;
    report.orientation = QPageLayout::Landscape;
    report.addBand("b", BandKind::Title, 10);
    const ReportPageStore pages = report.prepare();
    EXPECT_EQ(pages.pageSizeNameWithOrientation(), QStringLiteral("A4 Landscape"));
    EXPECT_NEAR(pages.pageSizeMm().width(), 297, 0.5);
    // The screen size follows from 96 pixels an inch: 297 / 25.4 x 96 is about 1123, and 210 mm
    // gives 794.
    EXPECT_EQ(pages.screenSize(), QSize(1123, 794));
    // A band without any items still makes a page.
    EXPECT_EQ(pages.pageCount(), 1);
}

TEST(ReportEngine, PrintsEveryStoreWithItsOwnPaper)
{
    ErrorListReport list;
    QStringList lines;
    for (int i = 0; i < 80; ++i) lines << QStringLiteral("列 %1").arg(i);
    list.setErrData(lines);
    const ReportPageStore portrait = list.prepare();
    ASSERT_EQ(portrait.pageCount(), 2);
    Report wide;
    wide.orientation = QPageLayout::Landscape;
    wide.addBand("b", BandKind::Title, 20).addLabel("l", {0, 0, 0, 0}, QStringLiteral("橫印"));
    const ReportPageStore landscape = wide.prepare();

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("print.pdf"));
    {
        // The inner block destroys the writer before the file is read, because the PDF is complete
        // only once the writer has finished it.
        QPdfWriter writer(file);
        writer.setResolution(300);
        ASSERT_TRUE(printReportPages(writer, {&portrait, &landscape}));
    }
    // Sizes are in points: A4 is 595 x 842. The two portrait pages come first and the landscape
    // page follows with its sides exchanged, in the order in which the stores were passed.
    EXPECT_EQ(test::pdfPageSizes(file), (QStringList{"595 x 842", "595 x 842", "842 x 595"}));
    // Pages count from 1 in this helper, while the page stores count from 0.
    for (int page = 1; page <= 3; ++page) test::expectPageLook(file, page, QString(), {.dpi = 30, .minInk = 6});
}

TEST(ReportEngine, TheStampPictureIsHeldWithTheReports)
{
    const QImage stamp = stampPicture();
    // Must be fatal: a null image has a height of 0, and the ratio below divides by it.
    ASSERT_FALSE(stamp.isNull());
    EXPECT_TRUE(stamp.hasAlphaChannel());
    // 49.5 / 49.2 is about 1.006, so ratios from roughly 0.996 to 1.016 pass.
    EXPECT_NEAR(double(stamp.width()) / stamp.height(), 49.5 / 49.2, 0.01);
}
