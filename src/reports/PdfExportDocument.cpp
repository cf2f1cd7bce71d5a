/*
 * Builds an in-memory PDF with qpdf in which a page is one picture filling it, and writes it to
 * disk on request. An added picture is first tried as a PNG whose compressed data can be copied
 * over unchanged; failing that, Qt decodes it and it goes in as raw RGB. The calls share one QPDF
 * object held in Impl. Encrypting only stores the password, which saving applies, so it has to be
 * set before the document is saved.
 */
#include "reports/PdfExportDocument.h"

#include "platform/Error.h"
#include "platform/FileTexts.h"
#include "platform/OutputFile.h"
#include "reports/ReportEngine.h"

#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QtEndian>

// qpdf 11: use its smart pointers as std::shared_ptr.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <optional>
#include <vector>

namespace quillon {

namespace {

// The image data of a PNG that PDF can take as it is: 8-bit grey or RGB, not interlaced.
// Its zlib stream with the PNG row filters is a Flate stream with predictor 15.
struct PngPassThrough {
    quint32 width = 0, height = 0;
    int colors = 0;
    // The data of all IDAT chunks joined in file order, still compressed.
    std::string idat;
};

// Walks the chunks, each a 4-byte length, a 4-byte type, the data and a 4-byte CRC. Nullopt means
// only that the data cannot be copied as it is; the caller then lets Qt decode the picture. CRCs
// are not checked.
std::optional<PngPassThrough> readPng(const QByteArray& bytes)
{
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 8 || !bytes.startsWith(QByteArray(kSignature, 8))) return std::nullopt;
    PngPassThrough png;
    bool header = false;
    qsizetype at = 8;
    while (at + 12 <= bytes.size()) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        const QByteArray type = bytes.mid(at + 4, 4);
        // The loop condition guarantees 12 bytes from `at`, so the subtraction cannot go below
        // zero. With 100 bytes and `at` 33, a chunk may hold at most 55 data bytes.
        if (length > quint32(bytes.size() - at - 12)) return std::nullopt;
        const char* data = bytes.constData() + at + 8;
        if (type == "IHDR") {
            // The 13 bytes are width (0-3), height (4-7), bit depth (8), colour type (9),
            // compression (10), filter (11) and interlace (12).
            if (length != 13) return std::nullopt;
            png.width = qFromBigEndian<quint32>(data);
            png.height = qFromBigEndian<quint32>(data + 4);
            const int depth = quint8(data[8]), colorType = quint8(data[9]), interlace = quint8(data[12]);
            if (depth != 8 || interlace != 0 || (colorType != 0 && colorType != 2)) return std::nullopt;
            png.colors = colorType == 2 ? 3 : 1;
            header = true;
        } else if (type == "IDAT") {
            // A PNG may split its zlib stream over several IDAT chunks at arbitrary places, so
            // only the joined data can be inflated.
            png.idat.append(data, length);
        } else if (type == "PLTE" || type == "tRNS") {
            // The image dictionary written later describes neither a palette nor transparency, so
            // such pictures take the decoding path.
            return std::nullopt;
        } else if (type == "IEND") {
            break;
        }
        // Past length, type, data and CRC: the header chunk at 8 with 13 data bytes leads to 33.
        at += qsizetype(length) + 12;
    }
    if (!header || png.width == 0 || png.height == 0 || png.idat.empty()) return std::nullopt;
    return png;
}

QPDFObjectHandle name(const char* name)
{
    return QPDFObjectHandle::newName(name);
}
QPDFObjectHandle integer(long long value)
{
    return QPDFObjectHandle::newInteger(value);
}

} // namespace

// Turns a paper name into points: "A4 Landscape" is looked up as "A4", 595 x 842, and transposed
// to 842 x 595. An unknown name uses the millimetres instead, 210 mm giving about 595.28 points.
QSizeF pageSizePoints(const QString& pageSizeName, QSizeF fallbackMm)
{
    QString name = pageSizeName;
    const QString landscape = QStringLiteral(" Landscape");
    const bool turned = name.endsWith(landscape);
    if (turned) name.chop(landscape.size());
    QSizeF points;
    if (const auto id = paperSizeId(name)) {
        points = QPageSize(*id).size(QPageSize::Point);
        if (turned) points.transpose();
    } else {
        // The store's size already has its orientation.
        points = fallbackMm * (72.0 / 25.4);
    }
    return points;
}

struct PdfExportDocument::Impl {
    QPDF pdf;
    std::string password;
    bool encrypt = false;
};

PdfExportDocument::PdfExportDocument() : d(std::make_unique<Impl>())
{
    // qpdf needs a document in place before objects and pages can be added to it.
    d->pdf.emptyPDF();
}

// Defined here because unique_ptr can delete Impl only where its type is complete.
PdfExportDocument::~PdfExportDocument() = default;

int PdfExportDocument::pageCount() const
{
    return int(QPDFPageDocumentHelper(d->pdf).getAllPages().size());
}

void PdfExportDocument::addPngPage(const QString& pngFile, const QString& pageSizeName, QSizeF fallbackMm)
{
    QFile file(pngFile);
    if (!file.open(QIODevice::ReadOnly)) throw Error(QStringLiteral("無法讀取圖檔:") + pngFile);
    const QByteArray bytes = file.readAll();
    file.close();

    QPDF& pdf = d->pdf;
    QPDFObjectHandle image = QPDFObjectHandle::newStream(&pdf);
    // The handle refers to the stream's own dictionary, so keys set on it below land in the image.
    QPDFObjectHandle dict = image.getDict();
    dict.replaceKey("/Type", name("/XObject"));
    dict.replaceKey("/Subtype", name("/Image"));
    dict.replaceKey("/BitsPerComponent", integer(8));
    if (auto png = readPng(bytes)) {
        QPDFObjectHandle parms = QPDFObjectHandle::newDictionary();
        // Predictor 15 announces PNG row filters. A reader finds the row length from colours,
        // depth and columns: 100 RGB pixels make 300 bytes plus one filter byte.
        parms.replaceKey("/Predictor", integer(15));
        parms.replaceKey("/Colors", integer(png->colors));
        parms.replaceKey("/BitsPerComponent", integer(8));
        parms.replaceKey("/Columns", integer(png->width));
        image.replaceStreamData(png->idat, name("/FlateDecode"), parms);
        dict.replaceKey("/Width", integer(png->width));
        dict.replaceKey("/Height", integer(png->height));
        dict.replaceKey("/ColorSpace", name(png->colors == 3 ? "/DeviceRGB" : "/DeviceGray"));
    } else {
        // Any other picture goes in as raw RGB; the writer compresses it.
        const QImage picture = QImage::fromData(bytes).convertToFormat(QImage::Format_RGB888);
        // Converting a null image gives a null image, so this one check covers undecodable data
        // too.
        if (picture.isNull()) throw Error(QStringLiteral("無法讀取圖檔:") + pngFile);
        std::string raw;
        const auto rowBytes = size_t(picture.width()) * 3;
        raw.reserve(rowBytes * size_t(picture.height()));
        // QImage pads its rows to multiples of four bytes, which PDF does not expect. Five pixels
        // take 16 bytes in memory, of which only 15 are copied.
        for (int y = 0; y < picture.height(); ++y) raw.append(reinterpret_cast<const char*>(picture.constScanLine(y)), rowBytes);
        image.replaceStreamData(raw, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
        dict.replaceKey("/Width", integer(picture.width()));
        dict.replaceKey("/Height", integer(picture.height()));
        dict.replaceKey("/ColorSpace", name("/DeviceRGB"));
    }

    // The picture fills the page from its origin.
    const QSizeF size = pageSizePoints(pageSizeName, fallbackMm);
    const std::string w = QByteArray::number(size.width(), 'f', 2).toStdString();
    const std::string h = QByteArray::number(size.height(), 'f', 2).toStdString();
    // PDF draws an image into a unit square; the matrix stretches it to the page, as in "q 595.00
    // 0 0 842.00 0 0 cm /Im0 Do Q".
    QPDFObjectHandle contents = QPDFObjectHandle::newStream(&pdf, "q " + w + " 0 0 " + h + " 0 0 cm /Im0 Do Q\n");

    QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
    // The key must match the name drawn in the content stream.
    xobjects.replaceKey("/Im0", image);
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", xobjects);
    QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
    page.replaceKey("/Type", name("/Page"));
    page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                                     integer(0), integer(0), QPDFObjectHandle::newReal(size.width(), 2),
                                     QPDFObjectHandle::newReal(size.height(), 2)}));
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", contents);
    // False appends at the end, so pages stand in the order of the calls.
    QPDFPageDocumentHelper(pdf).addPage(pdf.makeIndirectObject(page), false);
}

void PdfExportDocument::encrypt(const QString& password)
{
    d->password = password.toUtf8().toStdString();
    d->encrypt = true;
}

bool PdfExportDocument::save(const QString& fileName)
{
    // Written to memory first: the file is replaced only with a complete document, and a
    // full disk is seen (the writer's own file output cannot tell).
    QPDFWriter writer(d->pdf);
    writer.setOutputMemory();
    writer.setCompressStreams(true);
    // Picture data already deflated is passed on without being inflated and packed again.
    writer.setRecompressFlate(false);
    writer.setObjectStreamMode(qpdf_o_generate);
    // Without an earlier call of encrypt() the document is written unprotected.
    if (d->encrypt)
        writer.setR6EncryptionParameters(d->password.c_str(), d->password.c_str(), false /*accessibility*/, false /*extract*/,
                                         false /*assemble*/, false /*annotate and form*/, false /*form filling*/,
                                         false /*modify other*/, qpdf_r3p_full, true /*encrypt metadata*/);
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    if (!buffer) return false;
    const QByteArray bytes(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    if (bytes.isEmpty()) return false;
    if (!writeOutputFile(fileName, bytes)) throw Error(cannotWriteFileText(fileName, PathInText::AfterColon));
    return true;
}

} // namespace quillon
