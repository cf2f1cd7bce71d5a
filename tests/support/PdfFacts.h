#pragma once
// What a reader learns of a PDF the program wrote, read inside the test's own process, so
// that the same check runs wherever the program is built (no reader program of the host).
#include <string>

namespace quillon::test {

struct PdfFacts {
    bool opened = false;      // false: no PDF, or the password is missing or wrong
    std::string problem;      // why it did not open
    int pages = 0;
    bool aes256 = false;      // AES-256, revision 6 of the security handler
    bool copyAllowed = true;  // text and images may be copied out
    bool a4 = false;          // every page's media box is A4, to a point
    std::string pageData;     // every page's contents and the images it draws, decoded
};

// `path` in UTF-8.
PdfFacts pdfFacts(const std::string& path, const std::string& password = {});

} // namespace quillon::test
