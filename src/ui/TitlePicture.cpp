/*
 * Paints the picture in memory, layer over layer: background, quill, shadow of the name, then the
 * name itself. The background scales with its rectangle, while the quill is placed in fixed
 * pixels, so a new picture size means placing it again. drawQuill restores the painter, but
 * drawBackground leaves its pen and brush behind, so later steps set their own. The text needs a
 * running GUI application for its fonts.
 */
#include "ui/TitlePicture.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace quillon {

namespace {

// A quill feather lying along the line from `tip` at `angle` degrees.
void drawQuill(QPainter& p, QPointF tip, qreal angle, qreal length)
{
    p.save();
    // Moving before rotating makes the tip the pivot and the shaft the x axis. With y growing
    // downwards, the -31 degrees used below lift the feather to the right: from (92, 214) a length
    // of 250 ends near (306, 85).
    p.translate(tip);
    p.rotate(angle);
    QPainterPath vane;
    vane.moveTo(0, 0);
    vane.cubicTo(length * 0.25, -length * 0.16, length * 0.75, -length * 0.2, length, -length * 0.02);
    vane.cubicTo(length * 0.7, length * 0.08, length * 0.3, length * 0.07, 0, 0);
    QLinearGradient g(0, -length * 0.2, 0, length * 0.1);
    g.setColorAt(0, QColor(255, 255, 255, 230));
    g.setColorAt(1, QColor(190, 205, 235, 200));
    p.setPen(QPen(QColor(120, 130, 170, 180), 1));
    p.setBrush(g);
    p.drawPath(vane);
    // Barbs.
    p.setPen(QPen(QColor(140, 150, 190, 140), 0.8));
    // The sine shortens the barbs towards both ends: at length 250 the upper ones rise about 11
    // pixels at i = 2 and 32 at i = 9.
    for (int i = 2; i < 18; ++i) {
        const qreal x = length * i / 19.0;
        p.drawLine(QPointF(x, 0), QPointF(x + length * 0.05, -length * 0.13 * qSin(M_PI * i / 19.0)));
        p.drawLine(QPointF(x, 0), QPointF(x + length * 0.04, length * 0.06 * qSin(M_PI * i / 19.0)));
    }
    // Shaft.
    p.setPen(QPen(QColor(90, 80, 60), 1.6));
    p.drawLine(QPointF(-length * 0.08, 0), QPointF(length * 0.98, -length * 0.02));
    p.restore();
}

void drawBackground(QPainter& p, const QRectF& r)
{
    QLinearGradient sky(r.topLeft(), r.bottomRight());
    sky.setColorAt(0, QColor(16, 42, 96));
    sky.setColorAt(0.55, QColor(38, 88, 156));
    sky.setColorAt(1, QColor(12, 30, 70));
    p.fillRect(r, sky);

    // The centre ignores the rectangle's origin, so `r` must start at (0, 0). Alpha falls to 0 at
    // the radius, which leaves no visible edge.
    QRadialGradient glow(QPointF(r.width() * 0.62, r.height() * 0.42), r.width() * 0.5);
    glow.setColorAt(0, QColor(255, 230, 160, 110));
    glow.setColorAt(1, QColor(255, 230, 160, 0));
    p.fillRect(r, glow);

    // Sweeping ribbons.
    for (int k = 0; k < 7; ++k) {
        QPainterPath wave;
        const qreal y0 = r.height() * (0.62 + 0.045 * k);
        // Starts left of the picture and runs past its right side, so the line ends stay out of
        // sight.
        wave.moveTo(-10, y0);
        for (int x = 0; x <= int(r.width()) + 20; x += 8)
            wave.lineTo(x, y0 + 14 * qSin((x / r.width()) * 2.4 * M_PI + k * 0.55) - k * 3);
        // Alpha falls from 70 to 28 and the width from 2.2 to 1 over the seven ribbons; from k =
        // 11 on alpha would be negative.
        p.setPen(QPen(QColor(180, 210, 255, 70 - 7 * k), 2.2 - 0.2 * k));
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
    }
    // A border of small diamonds.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 200, 120, 160));
    for (qreal x = 10; x < r.width(); x += 16) {
        for (qreal y : {qreal(8), r.height() - 8}) {
            QPolygonF d;
            d << QPointF(x, y - 3) << QPointF(x + 3, y) << QPointF(x, y + 3) << QPointF(x - 3, y);
            p.drawPolygon(d);
        }
    }
    p.setPen(QPen(QColor(230, 200, 120, 190), 1.5));
    p.setBrush(Qt::NoBrush);
    // The diamonds reach 11 pixels inwards, so an inset of 16 keeps the frame clear of them.
    p.drawRect(r.adjusted(16, 16, -16, -16));
}

} // namespace

QImage makeTitlePicture()
{
    // The pixels start uninitialised; the opaque gradient in drawBackground must therefore come
    // first and cover them all.
    QImage image(kTitlePictureWidth, kTitlePictureHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF r = image.rect();
    drawBackground(p, r);
    drawQuill(p, QPointF(92, 214), -31, 250);

    QFont title(QStringLiteral("DejaVu Serif"));
    title.setPixelSize(72);
    title.setBold(true);
    title.setItalic(true);
    title.setStyleHint(QFont::Serif);
    const QString name = QStringLiteral("Quillon");
    const QFontMetrics fm(title);
    const qreal x = (r.width() - fm.horizontalAdvance(name)) / 2;
    const qreal y = r.height() * 0.52;
    // As a path the name can take both a gradient fill and an outline.
    QPainterPath text;
    text.addText(QPointF(x, y), title, name);
    // The shadow is drawn first, 3 pixels off, and the shift is undone before the name covers it.
    p.translate(3, 3);
    p.fillPath(text, QColor(0, 0, 0, 120));
    p.translate(-3, -3);
    QLinearGradient gold(0, y - fm.ascent(), 0, y);
    gold.setColorAt(0, QColor(255, 244, 200));
    gold.setColorAt(0.5, QColor(242, 204, 110));
    gold.setColorAt(1, QColor(190, 140, 50));
    p.setPen(QPen(QColor(90, 60, 10), 1.2));
    p.setBrush(gold);
    p.drawPath(text);
    return image;
}

} // namespace quillon
