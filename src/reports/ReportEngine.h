#pragma once
// The report engine in one include: model (Report, bands, items), page store, fonts and the
// drawing of prepared pages onto printers, PDF writers and previews.
#include "reports/Report.h"
#include "reports/ReportBand.h"
#include "reports/ReportItems.h"
#include "reports/ReportPageStore.h"

#include <QFont>
#include <QList>
#include <QPageSize>
#include <QRectF>

#include <optional>

class QPainter;
class QPagedPaintDevice;

namespace quillon {

// Maps the layouts' font names (標楷體, 細明體, 新細明體, ...) to the installed Kai and Ming
// fonts. The GUI and the command-line tool call it once at start; calling again is harmless.
void installFontSubstitutions();

// The font the engine prints `family` with at `points` (scalable, unhinted so that text keeps
// its proportions at every resolution).
QFont reportFont(const QString& family, double points, bool bold = false);

// The paper-size id of a name ("A4", "A3", "A5", "B4", "B5", "Letter", "Legal"); nothing for
// an unknown name.
std::optional<QPageSize::PageSizeId> paperSizeId(const QString& name);

// Draws page `index` of `pages` so that the paper fills `target` (device coordinates).
void drawReportPage(QPainter& painter, const ReportPageStore& pages, int index, const QRectF& target);

// Prints every page of the stores in list order onto `device` (a QPrinter or a QPdfWriter),
// one page each, with each store's paper size and orientation, the page picture filling the
// whole paper. A QPrinter is switched to full-page mode. Returns false when the device
// cannot be painted on.
bool printReportPages(QPagedPaintDevice& device, const QList<const ReportPageStore*>& stores);

} // namespace quillon
