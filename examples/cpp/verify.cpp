// Verifies each filing named on the command line with the C++ interface: one line with its
// outcome and the codes of the rules it breaks, then its JSON report. With --van-stdin the
// VAN of sealed filings is the first line of standard input.
#include <quillon/Verifier.h>

#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    std::optional<std::string> van;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--van-stdin") == 0) {
        std::string line;
        if (std::getline(std::cin, line)) van = line;
        first = 2;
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
            worst = std::max(worst, result.exitStatus());
        }
        return worst;
    } catch (const quillon::Failure& e) {
        std::cerr << e.what() << '\n';
        return 3;
    }
}
