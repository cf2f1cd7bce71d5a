/*
 * Runs one file through the verify command and turns what comes back into a JSON report or an exit
 * status. run() turns away input that cannot be read; otherwise it lends its reused card data,
 * rules and error list to runVerifyCommand() through a context, then takes out the report and the
 * transcript of the dialogs. reset() stands on both sides of that call, so the members carry
 * nothing from one file to the next. The two exported functions need only the returned Data, and
 * both look at `unreadable` before the report's outcome.
 */
#include "VerifyJob.h"

#include "Findings.h"
#include "Json.h"

#include "environment/InputFile.h"

#include "formatdef/IdHelpers.h"
#include "platform/ParallelFor.h"

#include <vector>

namespace quillon::api {

VerifyResult::Data VerifyJob::run(const QString& file, const QString& shown, const QByteArray* bytes, const JobSettings& settings,
                                  const RecordingSeams::VanSource& van)
{
    VerifyResult::Data result;
    result.file = shown;
    // The limit itself is allowed: only bytes beyond kLargestInput are refused. inputFileProblem()
    // is asked only when no bytes were given, since otherwise `file` serves as a name.
    if (bytes && bytes->size() > kLargestInput) {
        result.unreadable = cannotReadText(file, QStringLiteral("larger than %1 MiB").arg(kLargestInput / (1024 * 1024)));
    } else if (!bytes) {
        result.unreadable = inputFileProblem(file);
    }
    // Nothing was loaded yet, so this return needs no reset(). The command never ran, so the
    // outcome and the ban are filled in here, the ban from the file name alone.
    if (result.unreadable) {
        result.report.outcome = VerifyOutcome::Error;
        result.report.ban = banOfFileName(file);
        return result;
    }
    RecordingSeams seams(file, van);
    reset();
    // `seams` is a local, so this pointer must not outlive the call; the closing reset() takes it
    // back.
    m_data.setMessageBoxes(&seams);
    VerifyContext context;
    context.seams = seams.seams();
    context.data = &m_data;
    context.rules = &m_rules;
    context.errors = &m_errors;
    context.definitions = settings.definitions;
    context.bytes = bytes;
    context.versionText = settings.versionText;
    context.printDate = settings.printDate;
    result.report = runVerifyCommand(context);
    result.transcript = seams.transcript();
    reset();
    return result;
}

// Empties what one file left (its cards, findings and error items) and forgets its seams,
// which end with the file.
void VerifyJob::reset()
{
    StructuredFile& file = m_data.sfC01();
    if (file.active()) file.close();
    file.setDataFileName(QString());
    m_data.clear();
    m_data.setMessageBoxes(nullptr);
    m_rules.clear();
    // run() hands its seams directly to m_data only, but the rules are cut off as well, so no
    // pointer to the ended seams stays in them.
    m_rules.setMessageBoxes(nullptr);
    m_errors.clear();
    m_errors.forgetRecordedCodes();
}

namespace {

// The same words as the public outcomeName() in VerifyResult.cpp; a change to one table has to be
// made in the other. There is no word for unreadable input here, because reportJsonPieces() writes
// that one itself.
QString outcomeName(VerifyOutcome outcome)
{
    switch (outcome) {
    case VerifyOutcome::Cancelled: return QStringLiteral("cancelled");
    case VerifyOutcome::DecryptFailed: return QStringLiteral("decrypt-failed");
    case VerifyOutcome::Bom: return QStringLiteral("bom");
    case VerifyOutcome::FormatErrors: return QStringLiteral("format-errors");
    case VerifyOutcome::NoData: return QStringLiteral("no-data");
    case VerifyOutcome::WrongYear: return QStringLiteral("wrong-year");
    case VerifyOutcome::Fatal: return QStringLiteral("fatal");
    case VerifyOutcome::ContentErrors: return QStringLiteral("content-errors");
    case VerifyOutcome::Clean: return QStringLiteral("clean");
    case VerifyOutcome::Error: return QStringLiteral("error");
    }
    return QStringLiteral("error");
}

} // namespace

JsonPieces reportJsonPieces(const VerifyResult::Data& result)
{
    const auto whole = [](QByteArray text) {
        JsonPieces pieces;
        pieces.append(std::move(text));
        return pieces;
    };
    const VerifyReport& r = result.report;
    JsonObjectWriter json;
    json.add("file", result.file);
    json.add("ban", r.ban);
    // Tested first because run() also sets the outcome to Error for such a file, which would
    // otherwise be reported as "error".
    if (result.unreadable) {
        json.add("outcome", QStringLiteral("unreadable"));
        json.add("message", *result.unreadable);
        return whole(std::move(json).text());
    }
    json.add("outcome", outcomeName(r.outcome));
    if (!r.sealedNote.isEmpty()) json.add("note", r.sealedNote);
    if (r.formatChecked) {
        JsonObjectWriter check;
        // A check that ran without giving a code is written as null, while a check that never ran
        // leaves out "formatCheck" altogether.
        if (r.formatCode) check.add("code", *r.formatCode);
        else check.addNull("code");
        check.add("report", r.formatReport);
        check.raw("findings", formatCheckFindingsJson(r.formatReport));
        json.raw("formatCheck", std::move(check).text());
    }
    switch (r.outcome) {
    case VerifyOutcome::WrongYear: json.add("wrongYear", r.wrongYear); break;
    case VerifyOutcome::Fatal: {
        JsonObjectWriter fatal;
        fatal.add("count", r.fatalCount);
        fatal.add("message", r.fatalMessage);
        fatal.raw("lines", fatalLinesJson(r.fatalMessage));
        json.raw("fatal", std::move(fatal).text());
        json.add("errorList", r.errorList);
        break;
    }
    case VerifyOutcome::ContentErrors: {
        // The errors and the error list are texts of megabytes for a large filing: they
        // are written in pieces on the spare cores, and printed as they are.
        JsonPieces pieces;
        // From here the object stays open and is finished by hand: open() gives the text so far
        // without its closing brace. Two errors come out as
        // {...,"errors":[{...},{...}],"errorList":"..."}, so each bracket opened here needs its
        // partner below.
        json.raw("errors", "[");
        pieces.append(std::move(json).open());
        for (qsizetype i = 0; i < r.errors.size(); ++i) {
            // Must stay a reference into `result`: the pieces for the detail may be made only when
            // written, and a local copy would be gone by then.
            const VerifyFinding& f = r.errors[i];
            JsonObjectWriter item;
            // The empty raw value leaves the item ending in "detail":, and the piece appended
            // after it supplies the string.
            item.add("id", f.id).add("code", f.code).add("message", f.message).raw("detail", "");
            pieces.append((i ? "," : "") + std::move(item).open());
            pieces.appendString(f.detail);
            pieces.append(",\"findings\":");
            appendDetailFindingsLater(pieces, f.detail);
            pieces.append("}");
        }
        pieces.append("],\"errorList\":");
        pieces.appendString(r.errorList);
        pieces.append("}");
        return pieces;
    }
    case VerifyOutcome::Error: json.add("message", r.message); break;
    case VerifyOutcome::Cancelled: // why no VAN could be had, when the tool knows
        if (!r.message.isEmpty()) json.add("message", r.message);
        break;
    default: break;
    }
    return whole(std::move(json).text());
}

int exitStatusOf(const VerifyResult::Data& result)
{
    if (result.unreadable) return 3;
    switch (result.report.outcome) {
    case VerifyOutcome::Clean: return 0;
    case VerifyOutcome::DecryptFailed:
    case VerifyOutcome::Cancelled:
    case VerifyOutcome::Error: return 3;
    // Every other outcome means the content was reached but not passed, for example Bom, NoData or
    // WrongYear as well as ContentErrors.
    default: return 1;
    }
}

} // namespace quillon::api
