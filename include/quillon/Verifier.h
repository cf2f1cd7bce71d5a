#pragma once
// The C++ interface of the Quillon library: verify a filing of the C01 schedule as the
// desktop program's Verify command does, read its findings, write its JSON report, seal and
// open filings. Standard types only: a program without Qt can use it.
#include "quillon/Export.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// The version of the library and of the program it comes with, "115.0.115.415".
QUILLON_EXPORT const char* libraryVersion();

// The one exception the library throws: a failure that has no result to carry it (a
// definitions document that cannot be read, a filing that cannot be sealed or opened).
// what() is the message in UTF-8, as the command-line tool words it.
class QUILLON_EXPORT Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    ~Failure() override;
};

// How a verification ended; outcomeName() gives the name the JSON report uses.
enum class Outcome {
    Cancelled,     // "cancelled": a sealed filing and no VAN
    DecryptFailed, // "decrypt-failed": the VAN does not open it
    Bom,           // "bom": the file starts with a UTF-8 byte-order mark
    FormatErrors,  // "format-errors": the format check found problems
    NoData,        // "no-data"
    WrongYear,     // "wrong-year"
    Fatal,         // "fatal": structural errors, the rules did not run
    ContentErrors, // "content-errors": the rules found errors
    Clean,         // "clean"
    Error,         // "error": the run failed; message() says why
    Unreadable,    // "unreadable": the path could not be read at all
};
QUILLON_EXPORT const char* outcomeName(Outcome outcome);

// One finding of the format check's report.
struct FormatFinding {
    int line = 0;
    std::string table, serial; // empty when the line names none
    int field = 0;             // 0 when the line names none
    std::string fieldName;
    std::string message;
};

// One line of the fatal structural errors.
struct FatalLine {
    int line = 0;
    std::string kind, message;
};

// One finding of a rule, read from its detail text.
struct RuleFinding {
    int line = 0;
    std::string field, label, value, kind;
};

// One error the rules found.
struct RuleError {
    std::string id;      // as the error list shows it, " 《AQ03》 "
    std::string code;    // "AQ03"
    std::string message; // the catalog's text
    std::string detail;  // the lines it concerns, as the error list shows them
    std::vector<RuleFinding> findings;
};

// What the verification of one filing gave. All texts are UTF-8. Cheap to copy.
class QUILLON_EXPORT VerifyResult {
public:
    VerifyResult();
    ~VerifyResult();
    VerifyResult(const VerifyResult&);
    VerifyResult& operator=(const VerifyResult&);
    VerifyResult(VerifyResult&&) noexcept;
    VerifyResult& operator=(VerifyResult&&) noexcept;

    Outcome outcome() const;
    std::string file() const; // the file's name as given
    std::string ban() const;  // the BAN taken from the file's name
    // Why the run failed (Error, Unreadable), or why no VAN could be had (Cancelled).
    std::string message() const;
    // Why the file was taken for a sealed filing (empty for a plain one).
    std::string note() const;

    bool formatChecked() const;
    std::optional<int> formatCode() const; // 0 passed; none when the check ended in an error
    std::string formatReport() const;      // the message board's text
    std::vector<FormatFinding> formatFindings() const;

    std::string wrongYear() const; // the filing's year, for WrongYear
    int fatalCount() const;
    std::string fatalMessage() const;
    std::vector<FatalLine> fatalLines() const;

    std::vector<RuleError> errors() const;
    // The framed error list as the desktop program shows it (empty when there is none), and
    // the same in code page 950, as it is saved.
    std::string errorList() const;
    std::string errorListCp950() const;

    // What the desktop program's dialogs would have shown, one block each, in order.
    std::string transcript() const;

    // The command-line tool's exit status for this file: 0 clean, 1 findings, 3 failed.
    int exitStatus() const;

    struct Data;

private:
    friend class Verifier;
    friend QUILLON_EXPORT std::string toJson(const VerifyResult&);
    friend QUILLON_EXPORT void writeJson(const VerifyResult&, const std::function<void(std::string_view)>&);
    const Data& data() const;
    std::shared_ptr<const Data> m_data;
};

// One filing to verify: a path, or bytes in memory with the file name they came under.
struct FilingInput {
    std::filesystem::path path;            // read from here, and the BAN taken from its name, unless bytes is set
    std::optional<std::string_view> bytes; // the filing itself, borrowed for the call
    // The name the report shows (and, for bytes, the BAN is taken from); empty: the path.
    std::string fileName;
    std::optional<std::string> van; // the company's VAN, for a sealed filing
    // Asked when the filing is sealed and no van was given, with the note that says why the
    // file is taken for a sealed one; none gives the outcome Cancelled, and a Failure it throws
    // that outcome with its what() as the message.
    std::function<std::optional<std::string>(const std::string& note)> askVan;
    // The message of that outcome when there is neither van nor askVan (empty: none).
    std::string noVanMessage;

    QUILLON_EXPORT static FilingInput fromFile(std::filesystem::path path, std::optional<std::string> van = std::nullopt);
    QUILLON_EXPORT static FilingInput fromBytes(std::string_view bytes, std::string fileName,
                                                std::optional<std::string> van = std::nullopt);
};

struct VerifierOptions {
    // A table-definition document (JSON) to check against instead of the built-in one.
    std::optional<std::filesystem::path> definitionsFile;
    // The version text of the error list's frame; empty: this library's.
    std::string versionText;
    // The print date of the error list's frame, as a date of the Republic era "1151229";
    // empty: today's.
    std::function<std::string()> printDate;
    // Where the working copies of sealed filings go; empty: the user's runtime or cache folder.
    std::filesystem::path workingFolder;
};

// Verifies filings. Made once; verify() may be called from many threads at once.
class QUILLON_EXPORT Verifier {
public:
    // Throws Failure when the definitions document cannot be read or is not one.
    explicit Verifier(VerifierOptions options = {});
    ~Verifier();
    Verifier(const Verifier&) = delete;
    Verifier& operator=(const Verifier&) = delete;
    Verifier(Verifier&&) noexcept;
    Verifier& operator=(Verifier&&) noexcept;

    // Never throws for a bad filing: the result's outcome says how it ended.
    VerifyResult verify(const FilingInput& input) const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

// The result as the one JSON object `quillon-cli verify --json` prints for it (no line end).
QUILLON_EXPORT std::string toJson(const VerifyResult& result);
// The same in pieces handed to `sink` one after the other, for a report of megabytes.
QUILLON_EXPORT void writeJson(const VerifyResult& result, const std::function<void(std::string_view)>& sink);

// Opens the sealed filing at `sealed` with the VAN into `plain` (created or replaced).
// Throws Failure with the reason.
QUILLON_EXPORT void decryptFiling(const std::filesystem::path& sealed, const std::filesystem::path& plain, std::string_view van);
// Seals the plain filing at `plain` with the VAN into `sealed`; legacy picks the old container.
QUILLON_EXPORT void encryptFiling(const std::filesystem::path& plain, const std::filesystem::path& sealed, std::string_view van,
                                  bool legacy = false);

} // namespace quillon
