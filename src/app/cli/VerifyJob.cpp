/*
 * Takes one filing file through the Verify command and turns the result into a JSON object and an
 * exit status. A path that cannot be read ends the run early with its reason in `unreadable`,
 * which both conversions test before they look at the outcome. Otherwise the members are emptied,
 * lent to the command together with seams made for this file, and emptied again before the result
 * is returned.
 */
#include "VerifyJob.h"

#include "ExitStatus.h"
#include "Findings.h"
#include "InputFile.h"
#include "Json.h"

#include "formatdef/IdHelpers.h"
#include "platform/ParallelFor.h"

namespace quillon::cli {

VerifyJobResult VerifyJob::run(const QString& file, const QJsonObject* definitions, const CliSeams::VanSource& van)
{
    VerifyJobResult result;
    // The assignment is also the test: it holds when a problem text came back. The ban then comes
    // from the file name, since the contents were never read.
    if ((result.unreadable = inputFileProblem(file))) {
        result.report.outcome = VerifyOutcome::Error;
        result.report.ban = banOfFileName(file);
        return result;
    }
    CliSeams seams(file, van);
    // A run that ended in an exception skipped its closing reset, so the state is emptied here
    // too.
    reset();
    m_data.setMessageBoxes(&seams);
    VerifyContext context;
    context.seams = seams.seams();
    context.data = &m_data;
    context.rules = &m_rules;
    context.errors = &m_errors;
    context.definitions = definitions;
    result.report = runVerifyCommand(context);
    // Both steps need `seams` alive: the transcript is read from it, and m_data points at it until
    // reset() takes the pointer back.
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
    m_rules.setMessageBoxes(nullptr);
    m_errors.clear();
}

namespace {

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

QString reportJson(const QString& fileAsGiven, const VerifyJobResult& result)
{
    const VerifyReport& r = result.report;
    JsonObjectWriter json;
    json.add(QStringLiteral("file"), fileAsGiven);
    json.add(QStringLiteral("ban"), r.ban);
    // The report's outcome is Error for such a file, but the line says `unreadable` and ends here
    // without the other keys.
    if (result.unreadable) {
        json.add(QStringLiteral("outcome"), QStringLiteral("unreadable"));
        json.add(QStringLiteral("message"), *result.unreadable);
        return json.text();
    }
    json.add(QStringLiteral("outcome"), outcomeName(r.outcome));
    // The key is absent when no format check ran; a check that ran without a code writes null for
    // it.
    if (r.formatChecked) {
        JsonObjectWriter check;
        if (r.formatCode) check.add(QStringLiteral("code"), *r.formatCode);
        else check.addNull(QStringLiteral("code"));
        check.add(QStringLiteral("report"), r.formatReport);
        check.raw(QStringLiteral("findings"), formatCheckFindingsJson(r.formatReport));
        json.raw(QStringLiteral("formatCheck"), check.text());
    }
    switch (r.outcome) {
    case VerifyOutcome::WrongYear: json.add(QStringLiteral("wrongYear"), r.wrongYear); break;
    case VerifyOutcome::Fatal: {
        JsonObjectWriter fatal;
        fatal.add(QStringLiteral("count"), r.fatalCount);
        fatal.add(QStringLiteral("message"), r.fatalMessage);
        fatal.raw(QStringLiteral("lines"), fatalLinesJson(r.fatalMessage));
        json.raw(QStringLiteral("fatal"), fatal.text());
        json.add(QStringLiteral("errorList"), r.errorList);
        break;
    }
    case VerifyOutcome::ContentErrors: {
        // Each error and the error list are written on the spare cores: for a large filing
        // they are texts of megabytes.
        const qsizetype count = r.errors.size();
        // Each task writes only its own slot, so no lock is needed. With 3 errors there are 4
        // tasks: 0 to 2 fill the items and 3 writes the error list. With none, one task remains
        // and the array becomes [].
        QStringList items(count);
        QString errorList;
        parallelFor(count + 1, [&](qsizetype i) {
            if (i == count) {
                errorList = jsonString(r.errorList);
                return;
            }
            const VerifyFinding& f = r.errors[i];
            JsonObjectWriter item;
            item.add(QStringLiteral("id"), f.id).add(QStringLiteral("code"), f.code);
            item.add(QStringLiteral("message"), f.message).add(QStringLiteral("detail"), f.detail);
            item.raw(QStringLiteral("findings"), detailFindingsJson(f.detail));
            items[i] = item.text();
        });
        json.raw(QStringLiteral("errors"), QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']'));
        // jsonString has already made this a JSON string, so it goes in raw; add would encode it a
        // second time.
        json.raw(QStringLiteral("errorList"), errorList);
        break;
    }
    case VerifyOutcome::Error: json.add(QStringLiteral("message"), r.message); break;
    case VerifyOutcome::Cancelled: // why no VAN could be had, when the tool knows
        if (!r.message.isEmpty()) json.add(QStringLiteral("message"), r.message);
        break;
    default: break;
    }
    return json.text();
}

ExitStatus exitStatusOf(const VerifyJobResult& result)
{
    if (result.unreadable) return ExitStatus::Unreadable;
    switch (result.report.outcome) {
    case VerifyOutcome::Clean: return ExitStatus::Clean;
    case VerifyOutcome::DecryptFailed:
    case VerifyOutcome::Cancelled:
    case VerifyOutcome::Error: return ExitStatus::Unreadable;
    // Bom, FormatErrors, NoData, WrongYear, Fatal and ContentErrors land here, as would a new
    // outcome until it gets its own case.
    default: return ExitStatus::Findings;
    }
}

} // namespace quillon::cli
