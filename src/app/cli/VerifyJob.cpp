#include "VerifyJob.h"

#include "Json.h"
#include "verify/FilingModule.h"
#include "verify/ErrorList.h"
#include "verify/ScheduleRules.h"

namespace quillon::cli {

VerifyJobResult runVerifyJob(const QString& file, const QJsonObject* definitions, const CliSeams::VanSource& van)
{
    CliSeams seams(file, van);
    FilingModule data(nullptr, &seams);
    ScheduleRules rules;
    ErrorList errors;
    VerifyContext context;
    context.seams = seams.seams();
    context.data = &data;
    context.rules = &rules;
    context.errors = &errors;
    context.definitions = definitions;
    VerifyJobResult result;
    result.report = runVerifyCommand(context);
    result.transcript = seams.transcript();
    return result;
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

QString reportJson(const QString& fileAsGiven, const VerifyReport& r)
{
    JsonObjectWriter json;
    json.add(QStringLiteral("file"), fileAsGiven);
    json.add(QStringLiteral("ban"), r.ban);
    json.add(QStringLiteral("outcome"), outcomeName(r.outcome));
    if (r.formatChecked) {
        JsonObjectWriter check;
        if (r.formatCode) check.add(QStringLiteral("code"), *r.formatCode);
        else check.addNull(QStringLiteral("code"));
        check.add(QStringLiteral("report"), r.formatReport);
        json.raw(QStringLiteral("formatCheck"), check.text());
    }
    switch (r.outcome) {
    case VerifyOutcome::WrongYear:
        json.add(QStringLiteral("wrongYear"), r.wrongYear);
        break;
    case VerifyOutcome::Fatal: {
        JsonObjectWriter fatal;
        fatal.add(QStringLiteral("count"), r.fatalCount);
        fatal.add(QStringLiteral("message"), r.fatalMessage);
        json.raw(QStringLiteral("fatal"), fatal.text());
        json.add(QStringLiteral("errorList"), r.errorList);
        break;
    }
    case VerifyOutcome::ContentErrors: {
        QStringList items;
        for (const VerifyFinding& f : r.errors) {
            JsonObjectWriter item;
            item.add(QStringLiteral("id"), f.id).add(QStringLiteral("code"), f.code);
            item.add(QStringLiteral("message"), f.message).add(QStringLiteral("detail"), f.detail);
            items.append(item.text());
        }
        json.raw(QStringLiteral("errors"), QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']'));
        json.add(QStringLiteral("errorList"), r.errorList);
        break;
    }
    case VerifyOutcome::Error:
        json.add(QStringLiteral("message"), r.message);
        break;
    default:
        break;
    }
    return json.text();
}

int exitStatusOf(VerifyOutcome outcome)
{
    switch (outcome) {
    case VerifyOutcome::Clean: return 0;
    case VerifyOutcome::DecryptFailed:
    case VerifyOutcome::Cancelled:
    case VerifyOutcome::Error: return 3;
    default: return 1;
    }
}

} // namespace quillon::cli
