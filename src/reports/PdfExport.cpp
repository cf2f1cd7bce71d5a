#include "reports/PdfExport.h"
#include "reports/ViewerNotice.h"

#include "environment/CommonServices.h"
#include "environment/FileHelpers.h"
#include "environment/FolderLayout.h"
#include "environment/SharedSettings.h"
#include "environment/StagingFolder.h"
#include "environment/StandardBoxes.h"
#include "platform/Error.h"
#include "reports/PagePng.h"
#include "reports/PdfExportDocument.h"
#include "reports/ReportEngine.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <stdexcept>

namespace quillon {

namespace {

QString lockedFileText(const QString& fileName)
{
    return QStringLiteral("無法存取以下這個檔案:\n") + QDir::toNativeSeparators(fileName)
           + QStringLiteral("\n提醒您！請先關閉前次開啟的PDF檔，關閉後再點選ok鍵，以利繼續作業。");
}

// While the target cannot be replaced (open in a viewer that locks it), asks the user to
// close it. False when the user gave up. The old file stays until the new one is complete.
bool removeTarget(const QString& fileName, MessageBoxes* boxes)
{
    for (;;) {
        if (canReplaceFile(fileName)) return true;
        if (!boxes || !boxes->askOKCancel(lockedFileText(fileName))) break;
    }
    return canReplaceFile(fileName);
}

QString workingFolderOf(const PdfExportEnvironment& env)
{
    QString working = env.workingFolder;
    if (working.isEmpty()) working = shared().workingFolder;
    if (working.isEmpty()) working = folders().workingFolder();
    return withTrailingSeparator(working);
}

// testPDF_000012: report 0, page 12.
QString imageBaseName(const QString& folder, int report, int page)
{
    return folder + QStringLiteral("testPDF_000") + QString::number(report) + QString::number(page);
}

// The same picture in 8-bit grey when it holds no colour (a third of the data, nothing lost);
// a null image otherwise.
QImage greyIfColourless(const QImage& image)
{
    const int width = image.width(), height = image.height();
    QImage grey(image.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* out = grey.scanLine(y);
        // A whole row is looked at before the first colour stops it: no branch per pixel.
        QRgb colour = 0;
        for (int x = 0; x < width; ++x) {
            const QRgb p = in[x];
            colour |= (p ^ (p >> 8)) & 0xFFFF; // red against green, green against blue
            out[x] = uchar(p);
        }
        if (colour != 0) return {};
    }
    return grey;
}

// The page at three times its screen size in a 32-bit image, saved as PNG.
QString renderPageImage(const ReportPageStore& pages, int index, const QString& baseName)
{
    const QSize size = pages.screenSize() * 3;
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) throw Error(QStringLiteral("out of memory for a page image"));
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        drawReportPage(painter, pages, index, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    const QString png = baseName + QStringLiteral(".png");
    const QImage grey = greyIfColourless(image);
    if (!savePagePng(grey.isNull() ? image : grey, png)) throw Error(QStringLiteral("無法儲存圖檔:") + png);
    return png;
}

void reportUndeletableDefault(const PdfExportEnvironment& env, const QString& folder, const QString& fileName)
{
    // "TAXE0102" of the message table takes the folder and the file, each followed by LF CR.
    if (!env.boxes) return;
    const QString argument = folder + QStringLiteral("\n\r") + fileName + QStringLiteral("\n\r");
    try {
        showTableMessage(*env.boxes, dmTAXCom().messages, QStringLiteral("TAXE0102"), {argument}, BoxKind::Error);
    } catch (const std::exception&) {
        // The clean-up goes on with the next file whatever the message table does.
    }
}

// Deletes every staged file (reporting each one that stays) and removes the folder.
void removeImageFolder(StagingFolder& staging, const PdfExportEnvironment& env)
{
    const QString folder = staging.path();
    QDir dir(folder);
    if (!dir.exists()) return;
    const auto files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
        if (file.remove()) continue;
        if (env.reportUndeletable) env.reportUndeletable(folder, name);
        else reportUndeletableDefault(env, folder, name);
    }
    staging.removeFolder();
}

struct ImageFolderGuard {
    StagingFolder& staging;
    const PdfExportEnvironment& env;
    ~ImageFolderGuard() { removeImageFolder(staging, env); }
};

} // namespace

bool exportReportToPdf(const ReportPageStore& pages, const QString& fileName, const QString& password, bool openAfter,
                       const PdfExportEnvironment& env)
{
    return exportReportsToPdf({&pages}, fileName, password, openAfter, env);
}

bool exportReportsToPdf(const QList<const ReportPageStore*>& reports, const QString& fileName, const QString& password,
                        bool openAfter, const PdfExportEnvironment& env)
{
    if (!removeTarget(fileName, env.boxes)) return false;

    bool written = false;
    try {
        // Each export stages in a private folder of its own: parallel exports never share pages.
        StagingFolder staging(workingFolderOf(env));
        ImageFolderGuard guard{staging, env};
        PdfExportDocument document;
        int total = 0, done = 0;
        for (const ReportPageStore* pages : reports) total += pages ? pages->pageCount() : 0;
        const auto goOn = [&] { return !env.progress || env.progress(done, total); };
        for (int r = 0; r < reports.size(); ++r) {
            const ReportPageStore* pages = reports.at(r);
            if (!pages) continue;
            for (int p = 1; p <= pages->pageCount(); ++p, ++done) {
                if (!goOn()) return false; // the staged pages go with the guard
                const QString base = imageBaseName(staging.path(), r, p);
                staging.track(base + QStringLiteral(".png"));
                const QString png = renderPageImage(*pages, p - 1, base);
                document.addPngPage(png, pages->pageSizeNameWithOrientation(), pages->pageSizeMm());
            }
        }
        if (!goOn()) return false;
        document.encrypt(password);
        written = document.save(fileName);
        if (!written) throw Error(kPdfNotProducedText + fileName);
    } catch (const Error& e) {
        throw Error(kPdfFailedText + e.message());
    } catch (const std::runtime_error& e) {
        // The PDF library's own failures.
        throw Error(kPdfFailedText + QString::fromLocal8Bit(e.what()));
    }
    if (openAfter && env.shell && !env.shell->open(fileName) && env.boxes) env.boxes->showInfo(noViewerText(fileName));
    return true;
}

} // namespace quillon
