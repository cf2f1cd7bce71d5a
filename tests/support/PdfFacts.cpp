/*
 * Opens a PDF with qpdf and gathers what a test asks about it into one struct. Encryption and copy
 * permission come from the document, then one loop over the pages settles the paper size and
 * collects the decoded data. A std::exception at any of these steps ends in the same catch, so the
 * caller gets a result instead of an exception.
 */
#include "PdfFacts.h"

// qpdf 11: its smart pointers as std::shared_ptr.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <cmath>
#include <exception>
#include <memory>

namespace quillon::test {
namespace {

std::string bytesOf(const std::shared_ptr<Buffer>& buffer)
{
    return buffer ? std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize()) : std::string();
}

// Absolute differences let the corners come in either order. [0 0 595 842] passes, being 0.28 and
// 0.11 off; a landscape box fails.
bool isA4(QPDFObjectHandle box)
{
    if (!box.isArray() || box.getArrayNItems() != 4) return false;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        if (!box.getArrayItem(i).getValueAsNumber(v[i])) return false;
    }
    // 210 x 297 mm in points, as a reader names the size.
    return std::fabs(std::fabs(v[2] - v[0]) - 595.28) < 1.0 && std::fabs(std::fabs(v[3] - v[1]) - 841.89) < 1.0;
}

} // namespace

PdfFacts pdfFacts(const std::string& path, const std::string& password)
{
    PdfFacts facts;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(path.c_str(), password.empty() ? nullptr : password.c_str());
        facts.opened = true;
        int r = 0, p = 0, v = 0;
        QPDF::encryption_method_e stream = QPDF::e_none, string = QPDF::e_none, file = QPDF::e_none;
        if (pdf.isEncrypted(r, p, v, stream, string, file)) {
            facts.aes256 = r == 6 && v == 5 && stream == QPDF::e_aesv3 && string == QPDF::e_aesv3;
        }
        facts.copyAllowed = pdf.allowExtractAll();
        const auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
        facts.pages = int(pages.size());
        // Without this start value a document with no pages would count as A4, since the loop only
        // narrows it.
        facts.a4 = !pages.empty();
        for (QPDFPageObjectHelper page : pages) {
            facts.a4 = facts.a4 && isA4(page.getAttribute("/MediaBox", false));
            Pl_Buffer contents("contents");
            page.pipeContents(&contents);
            facts.pageData += bytesOf(contents.getBufferSharedPointer());
            for (auto& [name, image] : page.getImages()) facts.pageData += name + bytesOf(image.getStreamData(qpdf_dl_generalized));
        }
    } catch (const std::exception& e) {
        // May already be true here: a page that fails to decode throws after the file was opened.
        facts.opened = false;
        facts.problem = e.what();
    }
    return facts;
}

} // namespace quillon::test
