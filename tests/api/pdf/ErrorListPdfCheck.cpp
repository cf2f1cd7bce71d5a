// The error-list PDF through the shared library, from a program that has no Qt application
// of its own (the library makes one): what an embedding program meets.
#include "quillon/Reports.h"
#include "support/PdfFacts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include <process.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

fs::path sample(const std::string& kind)
{
    return fs::path(std::getenv("QUILLON_SOURCE_DIR")) / "samples" / kind / "76397250.C01";
}

const fs::path kListName(u8"76397250-錯誤清單.pdf");

std::string utf8(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Runs a program to its end; its exit status.
int run(const std::vector<std::string>& args)
{
#ifdef _WIN32
    // The C runtime joins the arguments with blanks as they stand: each is quoted here.
    std::vector<std::string> quoted;
    for (const std::string& a : args) quoted.push_back('"' + a + '"');
    std::vector<const char*> argv;
    for (const std::string& a : quoted) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    return int(_spawnv(_P_WAIT, args[0].c_str(), argv.data()));
#else
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

TEST(ErrorListPdf, IsTheToolsPdfWrittenWhereTheDesktopProgramPutsIt)
{
    const fs::path out = fs::temp_directory_path() / ("quillon-pdf-" + std::to_string(std::random_device{}()));
    fs::remove_all(out);
    const quillon::Verifier verifier;
    for (const char* kind : {"rule-errors", "fatal"}) {
        const quillon::VerifyResult r = verifier.verify(quillon::FilingInput::fromFile(sample(kind)));
        const fs::path pdf = quillon::writeErrorListPdf(r, out / "lib");
        EXPECT_EQ(pdf.native(), (out / "lib" / "ErrLst" / "114" / kListName).native()) << kind;
        ASSERT_TRUE(fs::is_regular_file(pdf)) << kind;
        const auto facts = quillon::test::pdfFacts(utf8(pdf));
        EXPECT_TRUE(facts.opened) << facts.problem;
        EXPECT_TRUE(facts.aes256);
        EXPECT_FALSE(facts.copyAllowed);
        // The pages as the tool draws them: the same contents and images, decoded.
        const fs::path tool = out / kind;
        EXPECT_EQ(run({std::getenv("QUILLON_CLI"), "verify", "--json", "--error-pdf", tool.string(), sample(kind).string()}), 1);
        const auto tools = quillon::test::pdfFacts(utf8(tool / "ErrLst" / "114" / kListName));
        EXPECT_TRUE(tools.opened) << tools.problem;
        EXPECT_EQ(facts.pages, tools.pages) << kind;
        EXPECT_FALSE(facts.pageData.empty());
        EXPECT_TRUE(facts.pageData == tools.pageData) << kind << ": the pages differ from the tool's";
        EXPECT_TRUE(!fs::exists(out / "lib" / "c01PDF") || fs::is_empty(out / "lib" / "c01PDF")) << "page images left";
    }
    const quillon::VerifyResult clean = verifier.verify(quillon::FilingInput::fromFile(sample("clean")));
    EXPECT_THROW(quillon::writeErrorListPdf(clean, out), quillon::Failure) << "no error list to write";
    fs::remove_all(out);
}

} // namespace
