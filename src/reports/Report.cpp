/*
 * Owns the bands, looks bands and items up by name, and produces the pages by handing its bands to
 * a short-lived ReportLayout in two passes.
 */
#include "reports/Report.h"

#include "reports/ReportEngine.h"
#include "reports/ReportLayout.h"

#include <QPageSize>

namespace quillon {

ReportBand& Report::addBand(const QString& bandName, BandKind kind, double heightMm)
{
    m_bands.push_back(std::make_unique<ReportBand>(bandName, kind, heightMm));
    return *m_bands.back();
}

ReportBand* Report::findBand(const QString& bandName) const
{
    // Where two bands share a name, the one added first is returned.
    for (const auto& band : m_bands)
        if (band->name == bandName) return band.get();
    return nullptr;
}

ReportItem* Report::findItem(const QString& itemName) const
{
    for (const auto& band : m_bands)
        if (auto* item = band->findItem(itemName)) return item;
    return nullptr;
}

QSizeF Report::pageSizeMm() const
{
    const QPageSize size(paperSizeId(paperSize).value_or(QPageSize::A4));
    const QSizeF mm = size.size(QPageSize::Millimeter);
    // QPageSize gives upright sizes, so landscape has to swap the sides: A4 turns from 210 x 297
    // into 297 x 210.
    return orientation == QPageLayout::Landscape ? mm.transposed() : mm;
}

ReportPageStore Report::prepare()
{
    ReportLayout layout(*this);
    for (const auto& band : m_bands)
        if (band->kind == BandKind::Title) layout.placeBand(*band);
    for (const auto& band : m_bands)
        if (band->kind != BandKind::Title) layout.placeBand(*band);
    return layout.finish();
}

} // namespace quillon
