// The error-list PDF through the shared library, from a program that has no Qt application
// of its own (the library makes one): what an embedding program meets.
#include "quillon/Reports.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fs::path sample(const std::string& kind)
{
    return fs::path(std::getenv("QUILLON_SOURCE_DIR")) / "samples" / kind / "76397250.C01";
}

// What a command prints on standard output.
std::string outputOf(const std::string& command)
{
    std::string text;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[1 << 16];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) text.append(buffer, n);
        pclose(p);
    }
    return text;
}

// The pages as the reader shows them, small: equal pages give equal bytes.
std::string pagesOf(const fs::path& pdf)
{
    return outputOf("pdftoppm -q -r 30 -gray '" + pdf.string() + "' | md5sum");
}

TEST(ErrorListPdf, IsTheToolsPdfWrittenWhereTheDesktopProgramPutsIt)
{
    const fs::path out = fs::temp_directory_path() / ("quillon-pdf-" + std::to_string(::getpid()));
    fs::remove_all(out);
    const quillon::Verifier verifier;
    for (const char* kind : {"rule-errors", "fatal"}) {
        const quillon::VerifyResult r = verifier.verify(quillon::FilingInput::fromFile(sample(kind)));
        const fs::path pdf = quillon::writeErrorListPdf(r, out / "lib");
        EXPECT_EQ(pdf, out / "lib" / "ErrLst" / "114" / "76397250-錯誤清單.pdf") << kind;
        ASSERT_TRUE(fs::is_regular_file(pdf)) << kind;
        const std::string info = outputOf("pdfinfo '" + pdf.string() + "'");
        EXPECT_NE(info.find("AES-256"), std::string::npos) << info;
        EXPECT_NE(info.find("copy:no"), std::string::npos) << info;
        const fs::path tool = out / kind;
        outputOf("'" + std::string(std::getenv("QUILLON_CLI")) + "' verify --error-pdf '" + tool.string() + "' '"
                 + sample(kind).string() + "' 2>&1");
        EXPECT_EQ(pagesOf(pdf), pagesOf(tool / "ErrLst" / "114" / "76397250-錯誤清單.pdf")) << kind;
        EXPECT_TRUE(!fs::exists(out / "lib" / "c01PDF") || fs::is_empty(out / "lib" / "c01PDF")) << "page images left";
    }
    const quillon::VerifyResult clean = verifier.verify(quillon::FilingInput::fromFile(sample("clean")));
    EXPECT_THROW(quillon::writeErrorListPdf(clean, out), quillon::Failure) << "no error list to write";
    fs::remove_all(out);
}

} // namespace
