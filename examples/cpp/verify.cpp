// Verifies each filing named on the command line with the C++ interface: one line with its
// outcome and the codes of the rules it breaks on standard error, its JSON report on
// standard output. With --van-stdin the VAN of sealed filings is the first line of standard
// input; with --error-pdf DIR the error list of each file that has one is written as PDF
// below DIR.
#include <quillon/Reports.h>
#include <quillon/Verifier.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    std::optional<std::string> van;
    std::string pdfFolder;
    int first = 1;
    for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; ++first) {
        if (std::strcmp(argv[first], "--van-stdin") == 0) {
            std::string line;
            if (std::getline(std::cin, line)) van = line;
        } else if (std::strcmp(argv[first], "--error-pdf") == 0 && first + 1 < argc) {
            pdfFolder = argv[++first];
        }
    }
    try {
        const quillon::Verifier verifier;
        int worst = 0;
        for (int i = first; i < argc; ++i) {
            const quillon::VerifyResult result = verifier.verify(quillon::FilingInput::fromFile(argv[i], van));
            std::cerr << result.file() << ": " << quillon::outcomeName(result.outcome());
            for (const quillon::RuleError& e : result.errors()) std::cerr << ' ' << e.code;
            std::cerr << '\n';
            std::cout << quillon::toJson(result) << '\n';
            if (!pdfFolder.empty() && !result.errorList().empty())
                std::cerr << "  " << quillon::writeErrorListPdf(result, pdfFolder).string() << '\n';
            worst = std::max(worst, result.exitStatus());
        }
        return worst;
    } catch (const quillon::Failure& e) {
        std::cerr << e.what() << '\n';
        return 3;
    }
}
