#pragma once
// A PDF document of full-page pictures, one per page, encrypted with AES-256 (revision 6):
// printing in full quality allowed; copying, changing, notes, form filling and assembly
// refused. (Extraction for accessibility is asked to be refused too, but at revision 6 that
// permission bit is deprecated and writers always set it.)
#include <QSizeF>
#include <QString>

#include <memory>

namespace quillon {

class PdfExportDocument {
public:
    PdfExportDocument();
    ~PdfExportDocument();
    PdfExportDocument(const PdfExportDocument&) = delete;
    PdfExportDocument& operator=(const PdfExportDocument&) = delete;

    // Adds a page of the size named `pageSizeName` ("A4", "A4 Landscape"; `fallbackMm` for a
    // name the list lacks) with the PNG picture filling it. Throws Error when the file is no
    // readable picture.
    void addPngPage(const QString& pngFile, const QString& pageSizeName, QSizeF fallbackMm);
    int pageCount() const;

    // The password opens the document and is its owner password too; also when empty.
    void encrypt(const QString& password);
    // Writes the document; throws on writer failures, false when nothing was written.
    bool save(const QString& fileName);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The page size of a name of the paper-size list, in points, " Landscape" turning it.
QSizeF pageSizePoints(const QString& pageSizeName, QSizeF fallbackMm);

} // namespace quillon
