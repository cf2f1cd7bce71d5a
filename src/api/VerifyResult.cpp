/*
 * Answers the public questions about a verification from the Data that VerifyJob produced, turning
 * its Qt strings into UTF-8 standard strings. Every accessor except exitStatus() goes through
 * data(), which puts a shared blank Data in place of a missing one, so a result that holds nothing
 * can still be asked. The structured findings are not stored: each call makes the JSON of the
 * report texts again and parses it, so a caller that needs them repeatedly should keep the
 * returned vector. writeJson() and toJson() pass on the pieces of reportJsonPieces().
 */
#include "quillon/Verifier.h"

#include "Findings.h"
#include "Text.h"
#include "VerifyJob.h"

#include "platform/AnsiCodec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace quillon {
namespace {

// Built at the first call and kept for the rest of the process, so references to it stay valid; it
// is const because all results without data share it.
const VerifyResult::Data& empty()
{
    static const VerifyResult::Data none;
    return none;
}

// The structured findings are the JSON report's, read back: one reading of the texts.
QJsonArray arrayOf(const QByteArray& json)
{
    // Text that does not parse, or whose top level is not an array, gives an empty array, so the
    // callers' loops simply do not run.
    return QJsonDocument::fromJson(json).array();
}

// A missing key or a value that is not a string gives an empty string rather than a failure.
std::string text(const QJsonObject& o, const char* name)
{
    return api::toUtf8(o.value(QLatin1String(name)).toString());
}

} // namespace

const char* outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Cancelled: return "cancelled";
    case Outcome::DecryptFailed: return "decrypt-failed";
    case Outcome::Bom: return "bom";
    case Outcome::FormatErrors: return "format-errors";
    case Outcome::NoData: return "no-data";
    case Outcome::WrongYear: return "wrong-year";
    case Outcome::Fatal: return "fatal";
    case Outcome::ContentErrors: return "content-errors";
    case Outcome::Clean: return "clean";
    case Outcome::Error: return "error";
    case Outcome::Unreadable: return "unreadable";
    }
    return "error";
}

VerifyResult::VerifyResult() = default;
VerifyResult::~VerifyResult() = default;
VerifyResult::VerifyResult(const VerifyResult&) = default;
VerifyResult& VerifyResult::operator=(const VerifyResult&) = default;
VerifyResult::VerifyResult(VerifyResult&&) noexcept = default;
VerifyResult& VerifyResult::operator=(VerifyResult&&) noexcept = default;

const VerifyResult::Data& VerifyResult::data() const
{
    return m_data ? *m_data : empty();
}

Outcome VerifyResult::outcome() const
{
    const Data& d = data();
    // Comes before the report's own outcome, which run() sets to Error for unreadable input;
    // without this test Unreadable would never be returned.
    if (d.unreadable) return Outcome::Unreadable;
    // Translated name by name and not by a cast, so the internal and the public enumeration need
    // not keep the same order or values.
    switch (d.report.outcome) {
    case VerifyOutcome::Cancelled: return Outcome::Cancelled;
    case VerifyOutcome::DecryptFailed: return Outcome::DecryptFailed;
    case VerifyOutcome::Bom: return Outcome::Bom;
    case VerifyOutcome::FormatErrors: return Outcome::FormatErrors;
    case VerifyOutcome::NoData: return Outcome::NoData;
    case VerifyOutcome::WrongYear: return Outcome::WrongYear;
    case VerifyOutcome::Fatal: return Outcome::Fatal;
    case VerifyOutcome::ContentErrors: return Outcome::ContentErrors;
    case VerifyOutcome::Clean: return Outcome::Clean;
    case VerifyOutcome::Error: return Outcome::Error;
    }
    return Outcome::Error;
}

std::string VerifyResult::file() const
{
    return api::toUtf8(data().file);
}
std::string VerifyResult::ban() const
{
    return api::toUtf8(data().report.ban);
}

std::string VerifyResult::message() const
{
    const Data& d = data();
    // For unreadable input run() leaves report.message alone, so the reason has to come from
    // `unreadable`.
    return api::toUtf8(d.unreadable ? *d.unreadable : d.report.message);
}

std::string VerifyResult::note() const
{
    return api::toUtf8(data().report.sealedNote);
}

bool VerifyResult::formatChecked() const
{
    return data().report.formatChecked;
}
// An empty optional means that there is no code, which is different from a code of 0.
std::optional<int> VerifyResult::formatCode() const
{
    return data().report.formatCode;
}
std::string VerifyResult::formatReport() const
{
    return api::toUtf8(data().report.formatReport);
}

std::vector<FormatFinding> VerifyResult::formatFindings() const
{
    std::vector<FormatFinding> out;
    for (const QJsonValue& v : arrayOf(api::formatCheckFindingsJson(data().report.formatReport))) {
        const QJsonObject o = v.toObject();
        // The values go in by position, so their order must follow the members of FormatFinding,
        // and the keys must be spelled as formatCheckFindingsJson() writes them. A number that is
        // missing comes out as 0.
        out.push_back({o.value(QLatin1String("line")).toInt(), text(o, "table"), text(o, "serial"),
                       o.value(QLatin1String("field")).toInt(), text(o, "fieldName"), text(o, "message")});
    }
    return out;
}

std::string VerifyResult::wrongYear() const
{
    return api::toUtf8(data().report.wrongYear);
}
int VerifyResult::fatalCount() const
{
    return data().report.fatalCount;
}
std::string VerifyResult::fatalMessage() const
{
    return api::toUtf8(data().report.fatalMessage);
}

std::vector<FatalLine> VerifyResult::fatalLines() const
{
    std::vector<FatalLine> out;
    for (const QJsonValue& v : arrayOf(api::fatalLinesJson(data().report.fatalMessage))) {
        const QJsonObject o = v.toObject();
        out.push_back({o.value(QLatin1String("line")).toInt(), text(o, "kind"), text(o, "message")});
    }
    return out;
}

std::vector<RuleError> VerifyResult::errors() const
{
    std::vector<RuleError> out;
    for (const VerifyFinding& f : data().report.errors) {
        // The findings start empty and are filled from the detail text below; an error whose
        // detail yields none is still returned.
        RuleError e{api::toUtf8(f.id), api::toUtf8(f.code), api::toUtf8(f.message), api::toUtf8(f.detail), {}};
        for (const QJsonValue& v : arrayOf(api::detailFindingsJson(f.detail))) {
            const QJsonObject o = v.toObject();
            e.findings.push_back(
                {o.value(QLatin1String("line")).toInt(), text(o, "field"), text(o, "label"), text(o, "value"), text(o, "kind")});
        }
        out.push_back(std::move(e));
    }
    return out;
}

std::string VerifyResult::errorList() const
{
    return api::toUtf8(data().report.errorList);
}

std::string VerifyResult::errorListCp950() const
{
    const QByteArray bytes = toAnsi(data().report.errorList);
    // These bytes are code page 950, not UTF-8 like the other strings here. The length is passed
    // so that the copy does not depend on a terminating zero.
    return std::string(bytes.constData(), size_t(bytes.size()));
}

std::string VerifyResult::transcript() const
{
    return api::toUtf8(data().transcript);
}

int VerifyResult::exitStatus() const
{
    // Without data the status is 3, "could not be read", decided here so that it does not hang on
    // the outcome a blank report starts with.
    return m_data ? api::exitStatusOf(*m_data) : 3;
}

// The pieces point into `result`, so it must stay alive and unchanged until this returns. The sink
// gets views in the order of the text and should copy what it wants to keep, as toJson() does.
void writeJson(const VerifyResult& result, const std::function<void(std::string_view)>& sink)
{
    // Made on the cores as it is written, a piece at a time: a report of megabytes is never
    // held whole.
    api::reportJsonPieces(result.data()).write([&](QByteArrayView piece) {
        sink(std::string_view(piece.data(), size_t(piece.size())));
    });
}

// Holds the whole report in memory, which writeJson() avoids; for large reports prefer a sink that
// writes straight out.
std::string toJson(const VerifyResult& result)
{
    std::string json;
    writeJson(result, [&](std::string_view piece) { json.append(piece); });
    return json;
}

} // namespace quillon
