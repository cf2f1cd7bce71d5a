// The page pictures' PNG: read back by an independent decoder, every pixel as painted.
#include "reports/PagePng.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillon;

namespace {

// White with a band of noise (which does not compress, so the data spans several chunks),
// some text and a rule; an odd size.
QImage pagePicture(QImage::Format format, int width, int height)
{
    // Painting is done in RGB32 for both formats, and only the finished picture is converted.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    QRandomGenerator rng(1);
    // The band is at most 400 rows and is cut at the bottom edge. For a height of 733 it covers
    // rows 244 to 643; for a height of 1 it is the single row 0.
    for (int y = height / 3; y < height / 3 + 400 && y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const quint32 v = rng.generate();
            // Grey noise uses one byte for all three channels, while colour noise takes the
            // channels from separate bytes of v.
            image.setPixel(x, y, format == QImage::Format_Grayscale8 ? qRgb(v & 255, v & 255, v & 255) : QRgb(v));
        }
    QPainter painter(&image);
    painter.setPen(format == QImage::Format_Grayscale8 ? Qt::black : Qt::red);
    painter.drawText(20, 40, QStringLiteral("第1行 錯誤清單 ABC"));
    painter.drawLine(0, height - 5, width - 1, height - 5);
    painter.end();
    return image.convertToFormat(format);
}

} // namespace

TEST(PagePng, GreyAndColourPagesReadBackPixelForPixel)
{
    QTemporaryDir dir;
    for (const QImage::Format format : {QImage::Format_Grayscale8, QImage::Format_RGB32})
        for (const QSize size : {QSize(1, 1), QSize(1001, 733), QSize(2382, 1200)}) {
            const QImage picture = pagePicture(format, size.width(), size.height());
            const QString file = dir.filePath(QStringLiteral("page.png"));
            ASSERT_TRUE(savePagePng(picture, file)) << size.width();
            const QImage read(file);
            ASSERT_FALSE(read.isNull()) << size.width();
            // Compares the kind of picture as well as its pixels: a grey page must come back as
            // greyscale, and a colour page must not.
            EXPECT_EQ(read.format() == QImage::Format_Grayscale8, format == QImage::Format_Grayscale8);
            // QImage equality also depends on the format, and the decoder may choose a different
            // one for the same pixels, so the picture is converted back before comparing.
            EXPECT_TRUE(read.convertToFormat(format) == picture) << size.width() << " x " << size.height();
        }
}

TEST(PagePng, ReplacesAnOlderFileAndReportsAnUnwritableOne)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.png"));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Far larger than the new picture, whose raw data is only 300 x 200 = 60,000 bytes. If the old
    // file were overwritten without being shortened, its tail would remain and the size check
    // below would fail.
    old.write(QByteArray(5000000, 'x'));
    old.close();
    const QImage picture = pagePicture(QImage::Format_Grayscale8, 300, 200);
    ASSERT_TRUE(savePagePng(picture, file));
    EXPECT_TRUE(QImage(file).convertToFormat(QImage::Format_Grayscale8) == picture);
    EXPECT_LT(QFile(file).size(), 5000000);

    // A missing folder is not created, and a null image is refused. Both come back as false, not
    // as an exception.
    EXPECT_FALSE(savePagePng(picture, dir.filePath(QStringLiteral("missing/page.png"))));
    EXPECT_FALSE(savePagePng(QImage(), dir.filePath(QStringLiteral("null.png"))));
}
