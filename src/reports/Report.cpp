#include "reports/Report.h"

#include "reports/ReportEngine.h"
#include "reports/ReportLayout.h"

#include <QPageSize>

namespace quillon {

ReportBand& Report::AddBand(const QString& bandName, BandKind kind, double heightMm)
{
    m_bands.push_back(std::make_unique<ReportBand>(bandName, kind, heightMm));
    return *m_bands.back();
}

ReportBand* Report::FindBand(const QString& bandName) const
{
    for (const auto& band : m_bands)
        if (band->name == bandName) return band.get();
    return nullptr;
}

ReportItem* Report::FindItem(const QString& itemName) const
{
    for (const auto& band : m_bands)
        if (auto* item = band->FindItem(itemName)) return item;
    return nullptr;
}

QSizeF Report::PageSizeMm() const
{
    const QPageSize size(PaperSizeId(paperSize).value_or(QPageSize::A4));
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? mm.transposed() : mm;
}

ReportPageStore Report::Prepare()
{
    ReportLayout layout(*this);
    for (const auto& band : m_bands)
        if (band->kind == BandKind::Title) layout.PlaceBand(*band);
    for (const auto& band : m_bands)
        if (band->kind != BandKind::Title) layout.PlaceBand(*band);
    return layout.Finish();
}

} // namespace quillon
