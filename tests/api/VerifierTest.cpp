// The library's interface as a program that embeds it calls it: only include/quillon/.
#include "quillon/Verifier.h"
#include "quillon/quillon.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The sealed samples open with this VAN. The tests set it against a wrong one of the same length,
// which fails in decryption, and against a shorter one, which encryptFiling refuses.
const char* const kVan = "987654321";

// QUILLON_SOURCE_DIR must be set in the environment before the tests run: getenv gives null
// otherwise, and a path cannot be built from null. The samples differ by folder and share one file
// name, because the BAN the tests expect is taken from that name.
fs::path sample(const std::string& kind)
{
    return fs::path(std::getenv("QUILLON_SOURCE_DIR")) / "samples" / kind / "76397250.C01";
}

std::string contentOf(const fs::path& path)
{
    // Binary mode keeps line ends and sealed bytes exactly as stored. A file that cannot be opened
    // gives an empty string here, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A fixed frame, so that results of different moments compare equal.
quillon::VerifierOptions fixedFrame()
{
    quillon::VerifierOptions options;
    // Year 115, month 12, day 29, run together; the error list prints it as 115/12/29, which
    // StructuredFindingsNameTheirLines looks for.
    options.printDate = [] { return std::string("1151229"); };
    return options;
}

// What a sample must give: the status is 0 for a clean filing and 1 for one with findings. Runs
// that end before a verdict give 3 and are tested apart from this table.
struct Case {
    const char* kind;
    quillon::Outcome outcome;
    int status;
};

// Both sealed samples are expected to end Clean, so a failure there points at the decryption and
// not at the rules. Tests that walk this table pass the VAN for the plain samples too, where it
// must make no difference.
const Case kSamples[] = {
    {"clean", quillon::Outcome::Clean, 0},      {"rule-errors", quillon::Outcome::ContentErrors, 1},
    {"fatal", quillon::Outcome::Fatal, 1},      {"format-errors", quillon::Outcome::FormatErrors, 1},
    {"sealed-aes", quillon::Outcome::Clean, 0}, {"sealed-legacy", quillon::Outcome::Clean, 0},
};

TEST(Verifier, AFilingInMemoryGivesWhatItsFileGives)
{
    const quillon::Verifier verifier(fixedFrame());
    for (const Case& c : kSamples) {
        const fs::path path = sample(c.kind);
        quillon::FilingInput file = quillon::FilingInput::fromFile(path, kVan);
        const quillon::VerifyResult fromFile = verifier.verify(file);
        const std::string bytes = contentOf(path);
        // The path goes along as the name, since the JSON begins with the file name and the BAN;
        // under another name the two results could not compare equal.
        const quillon::VerifyResult fromBytes = verifier.verify(quillon::FilingInput::fromBytes(bytes, path.string(), kVan));
        EXPECT_EQ(fromFile.outcome(), c.outcome) << c.kind << fromFile.message();
        EXPECT_EQ(fromFile.exitStatus(), c.status) << c.kind;
        EXPECT_EQ(fromFile.ban(), "76397250") << c.kind;
        EXPECT_EQ(quillon::toJson(fromBytes), quillon::toJson(fromFile)) << c.kind;
        EXPECT_EQ(fromBytes.transcript(), fromFile.transcript()) << c.kind;
    }
}

TEST(Verifier, AFileIsReadFromItsPathAndShownByTheNameGiven)
{
    const quillon::Verifier verifier(fixedFrame());
    quillon::FilingInput input = quillon::FilingInput::fromFile(sample("rule-errors"));
    // This replaces the name shown, not the path read. The new name holds no BAN, so the BAN
    // checked below can have come from the path alone.
    input.fileName = "intake 7.C01";
    const quillon::VerifyResult r = verifier.verify(input);
    EXPECT_EQ(r.outcome(), quillon::Outcome::ContentErrors) << r.message();
    EXPECT_EQ(r.file(), "intake 7.C01");
    EXPECT_EQ(r.ban(), "76397250") << "from the path, whatever it is shown as";
    // rfind with position 0 can match at the very start or not at all, so a result of 0 means
    // "begins with" without searching the rest of the text.
    EXPECT_EQ(quillon::toJson(r).rfind("{\"file\":\"intake 7.C01\",\"ban\":\"76397250\"", 0), 0u);
}

TEST(Verifier, TheJsonInPiecesIsTheJsonWhole)
{
    const quillon::Verifier verifier(fixedFrame());
    for (const Case& c : kSamples) {
        const quillon::VerifyResult r = verifier.verify(quillon::FilingInput::fromFile(sample(c.kind), kVan));
        std::string joined;
        // The pieces are views, so they are copied into the string as they arrive. Where the text
        // is cut is left open; the test holds just their order and their sum.
        quillon::writeJson(r, [&](std::string_view piece) { joined += piece; });
        EXPECT_EQ(joined, quillon::toJson(r)) << c.kind;
        // The path as JSON writes it: a Windows path's backslashes escaped.
        std::string path;
        for (const char ch : sample(c.kind).string()) path += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
        EXPECT_EQ(joined.rfind(std::string("{\"file\":\"") + path + "\",\"ban\":\"76397250\",\"outcome\":\"", 0), 0u) << joined;
        EXPECT_NE(joined.find(std::string("\"outcome\":\"") + quillon::outcomeName(c.outcome) + "\""), std::string::npos);
    }
}

TEST(Verifier, StructuredFindingsNameTheirLines)
{
    const quillon::Verifier verifier(fixedFrame());
    const quillon::VerifyResult rules = verifier.verify(quillon::FilingInput::fromFile(sample("rule-errors")));
    // A set, so a code reported twice counts once and the order of the errors does not matter.
    std::set<std::string> codes;
    for (const quillon::RuleError& e : rules.errors()) {
        codes.insert(e.code);
        EXPECT_FALSE(e.findings.empty()) << e.code;
        for (const quillon::RuleFinding& f : e.findings) EXPECT_GT(f.line, 0) << e.code;
    }
    EXPECT_EQ(codes, (std::set<std::string>{"AQ03", "AQ04", "AQ05"}));
    EXPECT_NE(rules.errorList().find("115/12/29"), std::string::npos) << "the print date given";
    EXPECT_FALSE(rules.errorListCp950().empty());
    EXPECT_NE(rules.errorListCp950(), rules.errorList()) << "code page 950, not UTF-8";

    const quillon::VerifyResult fatal = verifier.verify(quillon::FilingInput::fromFile(sample("fatal")));
    EXPECT_GT(fatal.fatalCount(), 0);
    EXPECT_FALSE(fatal.fatalLines().empty());

    const quillon::VerifyResult format = verifier.verify(quillon::FilingInput::fromFile(sample("format-errors")));
    // ASSERT and not EXPECT, because the next line dereferences the code. The one on the findings
    // stops the loop after it from passing on an empty list.
    ASSERT_TRUE(format.formatCode());
    EXPECT_NE(*format.formatCode(), 0);
    ASSERT_FALSE(format.formatFindings().empty());
    for (const quillon::FormatFinding& f : format.formatFindings()) EXPECT_GT(f.line, 0) << f.message;
}

TEST(Verifier, ASealedFilingWithoutItsVan)
{
    const quillon::Verifier verifier(fixedFrame());
    const std::string bytes = contentOf(sample("sealed-aes"));
    // With neither a VAN nor an asker the run ends as Cancelled, and the text in noVanMessage
    // becomes the result's message.
    quillon::FilingInput none = quillon::FilingInput::fromBytes(bytes, "76397250.C01");
    none.noVanMessage = "no VAN here";
    const quillon::VerifyResult cancelled = verifier.verify(none);
    EXPECT_EQ(cancelled.outcome(), quillon::Outcome::Cancelled);
    EXPECT_EQ(cancelled.exitStatus(), 3);
    EXPECT_EQ(cancelled.message(), "no VAN here");

    // A wrong VAN is told apart from a missing one by its outcome; the exit status is 3 for both.
    const quillon::VerifyResult wrong = verifier.verify(quillon::FilingInput::fromBytes(bytes, "76397250.C01", "111111111"));
    EXPECT_EQ(wrong.outcome(), quillon::Outcome::DecryptFailed);
    EXPECT_EQ(wrong.exitStatus(), 3);

    // Asked only for a sealed filing, and then once.
    int asked = 0;
    // Verifies the content given and counts in `asked` how often the VAN was wanted. The count
    // runs on between calls: 0 after the plain filing, 1 after the sealed one.
    auto asking = [&](std::string_view content) {
        quillon::FilingInput input = quillon::FilingInput::fromBytes(content, "76397250.C01");
        input.askVan = [&](const std::string& note) -> std::optional<std::string> {
            EXPECT_NE(note.find("76397250"), std::string::npos) << note;
            ++asked;
            return std::string(kVan);
        };
        return verifier.verify(input).outcome();
    };
    // The temporary string lives until the end of this whole expression, so the view passed to the
    // lambda stays valid throughout the verification.
    EXPECT_EQ(asking(contentOf(sample("clean"))), quillon::Outcome::Clean);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(asking(bytes), quillon::Outcome::Clean);
    EXPECT_EQ(asked, 1);

    // An asker that cannot give one says why.
    quillon::FilingInput refusing = quillon::FilingInput::fromBytes(bytes, "76397250.C01");
    // The Failure thrown here must not leave verify: it comes back as a Cancelled result carrying
    // its text.
    refusing.askVan = [](const std::string&) -> std::optional<std::string> { throw quillon::Failure("the line is too long"); };
    const quillon::VerifyResult refused = verifier.verify(refusing);
    EXPECT_EQ(refused.outcome(), quillon::Outcome::Cancelled);
    EXPECT_EQ(refused.message(), "the line is too long");
}

TEST(Verifier, PathsThatAreNoFilingAreUnreadable)
{
    const quillon::Verifier verifier;
    const fs::path folder = sample("clean").parent_path();
    // Three ways to fail: a file that does not exist, a folder in place of a file, and a path that
    // runs through something that is not a folder.
    for (const fs::path& path : {fs::path("/nonexistent/76397250.C01"), folder, fs::path("/dev/null/x")}) {
        const quillon::VerifyResult r = verifier.verify(quillon::FilingInput::fromFile(path));
        EXPECT_EQ(r.outcome(), quillon::Outcome::Unreadable) << path;
        EXPECT_EQ(r.exitStatus(), 3) << path;
        EXPECT_NE(r.message().find("cannot read " + path.string()), std::string::npos) << r.message();
        EXPECT_NE(quillon::toJson(r).find("\"outcome\":\"unreadable\",\"message\":\"cannot read"), std::string::npos);
    }
    const quillon::VerifyResult none;
    EXPECT_EQ(none.exitStatus(), 3) << "a result never given";
}

TEST(Verifier, ADocumentThatCannotBeUsedIsAFailure)
{
    // The process id keeps test runs going on at the same time out of one another's folder.
    const fs::path dir = fs::temp_directory_path() / ("quillon-api-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The unnamed stream is closed at the end of this statement, so the text is in the file before
    // a Verifier reads it.
    std::ofstream(dir / "defs.json") << "not json";
    for (const fs::path& path : {dir / "defs.json", dir / "missing.json"}) {
        quillon::VerifierOptions options;
        options.definitionsFile = path;
        try {
            // The document is read when the Verifier is made, so the failure must come from here
            // and not from a later verify. The line after it is reached just when nothing was
            // thrown.
            quillon::Verifier verifier(options);
            ADD_FAILURE() << path;
        } catch (const quillon::Failure& e) {
            EXPECT_NE(std::string(e.what()).find(path.filename().string()), std::string::npos) << e.what();
        }
    }
    fs::remove_all(dir);
}

TEST(Verifier, ManyThreadsAtOnceGetWhatOneGets)
{
    // One const Verifier is shared by all the threads without a lock; the fixed print date keeps
    // their results comparable.
    const quillon::Verifier verifier(fixedFrame());
    std::vector<std::string> expected;
    for (const Case& c : kSamples)
        expected.push_back(quillon::toJson(verifier.verify(quillon::FilingInput::fromFile(sample(c.kind), kVan))));
    std::vector<std::thread> threads;
    // One slot per thread, so counting needs no lock; the slots are read after the joins.
    std::vector<int> wrong(8, 0);
    for (size_t t = 0; t < wrong.size(); ++t) {
        // `t` is captured by value because the loop changes it while the threads run.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round)
                for (size_t i = 0; i < std::size(kSamples); ++i) {
                    // Shifts the starting sample so that different kinds run side by side: of the
                    // six samples, thread 2 takes 2, 3, 4, 5, 0, 1, and thread 7 starts at 1.
                    const size_t k = (i + t) % std::size(kSamples);
                    const quillon::VerifyResult r =
                        verifier.verify(quillon::FilingInput::fromFile(sample(kSamples[k].kind), kVan));
                    if (quillon::toJson(r) != expected[k]) ++wrong[t];
                }
        });
    }
    for (auto& t : threads) t.join();
    for (size_t t = 0; t < wrong.size(); ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

TEST(Verifier, SealsAndOpensAFiling)
{
    const fs::path dir = fs::temp_directory_path() / ("quillon-api-seal-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path sealed = dir / "76397250.C01", opened = dir / "open.C01";
    quillon::encryptFiling(sample("clean"), sealed, kVan);
    EXPECT_NE(contentOf(sealed), contentOf(sample("clean")));
    quillon::decryptFiling(sealed, opened, kVan);
    EXPECT_EQ(contentOf(opened), contentOf(sample("clean")));
    // A wrong VAN must throw and also leave nothing at the target, as the next line checks.
    EXPECT_THROW(quillon::decryptFiling(sealed, dir / "x.C01", "111111111"), quillon::Failure);
    EXPECT_FALSE(fs::exists(dir / "x.C01"));
    EXPECT_THROW(quillon::encryptFiling(sample("clean"), dir / "y.C01", "short"), quillon::Failure);
    EXPECT_THROW(quillon::decryptFiling(dir / "missing.C01", dir / "z.C01", kVan), quillon::Failure);

    // A link at the target is replaced, never written through; the plain text is private.
    // (Where the system makes no links, as Wine, the platform's own tests cover them.)
    std::ofstream(dir / "elsewhere") << "keep";
    std::error_code linked;
    // The error_code form reports a refused link in `linked` instead of throwing, so the part
    // below can be skipped.
    fs::create_symlink(dir / "elsewhere", dir / "linked.C01", linked);
    if (!linked) {
        quillon::decryptFiling(sealed, dir / "linked.C01", kVan);
        EXPECT_FALSE(fs::is_symlink(dir / "linked.C01"));
        EXPECT_EQ(contentOf(dir / "linked.C01"), contentOf(sample("clean")));
        EXPECT_EQ(contentOf(dir / "elsewhere"), "keep");
        // Keeps the group and other bits alone: mode 0600 leaves none, while 0644 would leave 0044
        // and fail.
        EXPECT_EQ(fs::status(dir / "linked.C01").permissions() & (fs::perms::group_all | fs::perms::others_all),
                  fs::perms::none);
    }
    fs::remove_all(dir);
}

TEST(CInterface, GivesTheJsonAndStatusOfTheCppInterface)
{
    EXPECT_STREQ(quillon_version(), "115.0.115.415");
    // Default options, because the C functions take none; a fixed print date here would make the
    // error lists differ.
    const quillon::Verifier verifier;
    for (const Case& c : kSamples) {
        const std::string path = sample(c.kind).string();
        char* json = nullptr;
        EXPECT_EQ(quillon_verify_file(path.c_str(), kVan, &json), c.status) << c.kind;
        // Stops the test before a null pointer is made into a string. The caller owns the text and
        // gives it back with quillon_free.
        ASSERT_NE(json, nullptr);
        const quillon::VerifyResult r = verifier.verify(quillon::FilingInput::fromFile(path, kVan));
        // The error list's print date is today's in both; a run across midnight may differ.
        EXPECT_EQ(std::string(json), quillon::toJson(r)) << c.kind;
        quillon_free(json);

        const std::string bytes = contentOf(path);
        // Set back to null so that the check below proves this call wrote the pointer, not the one
        // before it.
        json = nullptr;
        EXPECT_EQ(quillon_verify_bytes(bytes.data(), bytes.size(), path.c_str(), kVan, &json), c.status) << c.kind;
        ASSERT_NE(json, nullptr);
        EXPECT_EQ(std::string(json), quillon::toJson(r)) << c.kind;
        quillon_free(json);
    }
    char* json = nullptr;
    // A null VAN stands for none given, so the sealed sample ends as cancelled. JSON is handed out
    // with status 3 as well and must be freed like the rest.
    EXPECT_EQ(quillon_verify_file(sample("sealed-aes").string().c_str(), nullptr, &json), 3);
    EXPECT_NE(std::string(json).find("\"outcome\":\"cancelled\""), std::string::npos) << json;
    quillon_free(json);
    EXPECT_EQ(quillon_verify_file("/nonexistent/76397250.C01", nullptr, &json), 3);
    EXPECT_NE(std::string(json).find("\"outcome\":\"unreadable\""), std::string::npos) << json;
    quillon_free(json);
    EXPECT_EQ(quillon_verify_bytes(nullptr, 0, nullptr, nullptr, nullptr), 3) << "nothing to verify, no output wanted";
    quillon_free(nullptr);
}

} // namespace
