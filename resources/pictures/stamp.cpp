// Draws resources/pictures/stamp.png, the light-grey, slightly turned stamp reading 媒體列印
// that the media label and the delivery form carry. Rebuild by hand with Qt Gui:
//   c++ -std=c++20 -fPIC stamp.cpp $(pkg-config --cflags --libs Qt6Gui) -o stamp && QT_QPA_PLATFORM=offscreen ./stamp stamp.png
#include <QGuiApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
int main(int c, char** v){ QGuiApplication a(c,v);
  const int W = 585, H = 581; // 49.5 x 49.2 mm at 300 dpi
  QImage img(W, H, QImage::Format_ARGB32); img.fill(Qt::transparent);
  QPainter p(&img); p.setRenderHint(QPainter::Antialiasing);
  p.translate(W/2.0, H/2.0); p.rotate(-12);
  const QColor grey(192,192,192);
  QPen pen(grey); pen.setWidthF(14); p.setPen(pen); p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(0,0), 238, 238);
  pen.setWidthF(5); p.setPen(pen); p.drawEllipse(QPointF(0,0), 212, 212);
  QFont f("AR PL UKai TW"); f.setPixelSize(150); f.setBold(true);
  p.setFont(f); p.setPen(grey);
  p.drawText(QRectF(-200,-175,400,170), Qt::AlignCenter, QString::fromUtf8("媒體"));
  p.drawText(QRectF(-200,5,400,170), Qt::AlignCenter, QString::fromUtf8("列印"));
  p.end();
  img.save(v[1], "PNG");
}
