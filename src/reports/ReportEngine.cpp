#include "reports/ReportEngine.h"

#include <QFontDatabase>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

namespace quillon {

void installFontSubstitutions()
{
    // The layouts name the Windows Kai and Ming faces; the Arphic fonts stand in for them.
    const QStringList kai{QStringLiteral("AR PL UKai TW"), QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL UKai HK")};
    const QStringList ming{QStringLiteral("AR PL UMing TW"), QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing HK")};
    for (const char* name : {"標楷體", "標楷体", "DFKai-SB"}) QFont::insertSubstitutions(QString::fromUtf8(name), kai);
    for (const char* name : {"細明體", "細明体", "新細明體", "新細明体", "MingLiU", "PMingLiU"})
        QFont::insertSubstitutions(QString::fromUtf8(name), ming);
}

QFont reportFont(const QString& family, double points, bool bold)
{
    QFont font(family);
    // Page pictures are measured in 1/720 inch, so one point is ten picture pixels; a pixel
    // size keeps the text independent of the resolution of the device that plays the picture.
    font.setPixelSize(qMax(1, qRound(points * 10.0)));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

std::optional<QPageSize::PageSizeId> paperSizeId(const QString& name)
{
    static const QList<QPair<QString, QPageSize::PageSizeId>> sizes{
        {QStringLiteral("A3"), QPageSize::A3},       {QStringLiteral("A4"), QPageSize::A4},
        {QStringLiteral("A5"), QPageSize::A5},       {QStringLiteral("B4"), QPageSize::B4},
        {QStringLiteral("B5"), QPageSize::B5},       {QStringLiteral("Letter"), QPageSize::Letter},
        {QStringLiteral("Legal"), QPageSize::Legal}, {QStringLiteral("Executive"), QPageSize::Executive},
    };
    for (const auto& [n, id] : sizes)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return id;
    return std::nullopt;
}

void drawReportPage(QPainter& painter, const ReportPageStore& pages, int index, const QRectF& target)
{
    if (index < 0 || index >= pages.pageCount()) return;
    const double perMm = pages.pictureDpi() / 25.4;
    const QSizeF source(pages.pageSizeMm().width() * perMm, pages.pageSizeMm().height() * perMm);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(target.topLeft());
    painter.scale(target.width() / source.width(), target.height() / source.height());
    // Playing a picture scales it by the device's resolution over the picture's own, to keep
    // its physical size; the target rectangle already says the size, so undo that.
    const QPicture& page = pages.page(index);
    if (const QPaintDevice* device = painter.device(); device && device->logicalDpiX() > 0 && device->logicalDpiY() > 0)
        painter.scale(double(page.logicalDpiX()) / device->logicalDpiX(), double(page.logicalDpiY()) / device->logicalDpiY());
    painter.drawPicture(0, 0, page);
    painter.restore();
}

namespace {

QPageLayout layoutOf(const ReportPageStore& store)
{
    const auto id = paperSizeId(store.paperSizeName());
    const QPageSize size = id ? QPageSize(*id) : QPageSize(store.pageSizeMm(), QPageSize::Millimeter);
    return QPageLayout(size, store.orientation(), QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

bool printReportPages(QPagedPaintDevice& device, const QList<const ReportPageStore*>& stores)
{
    if (auto* printer = dynamic_cast<QPrinter*>(&device)) printer->setFullPage(true);
    const ReportPageStore* first = nullptr;
    for (const auto* store : stores)
        if (store && store->pageCount() > 0) {
            first = store;
            break;
        }
    if (!first) return true;
    device.setPageLayout(layoutOf(*first));
    QPainter painter;
    if (!painter.begin(&device)) return false;
    bool firstPage = true;
    for (const auto* store : stores) {
        if (!store) continue;
        for (int i = 0; i < store->pageCount(); ++i) {
            if (!firstPage) {
                device.setPageLayout(layoutOf(*store));
                if (!device.newPage()) return false;
            }
            firstPage = false;
            // The paper in device pixels: the whole page, margins included.
            const QRectF paper = device.pageLayout().fullRectPixels(device.logicalDpiX());
            drawReportPage(painter, *store, i, QRectF(QPointF(0, 0), paper.size()));
        }
    }
    return painter.end();
}

} // namespace quillon
