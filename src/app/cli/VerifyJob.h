#pragma once
// One file of a `verify` batch: its own filing data module, rules and error list, so that
// jobs run side by side on worker threads.
#include "CliSeams.h"
#include "verify/VerifyCommand.h"

#include <QJsonObject>
#include <QString>

namespace quillon::cli {

struct VerifyJobResult {
    VerifyReport report;
    QString transcript; // what the dialogs showed, for the text form
};

VerifyJobResult runVerifyJob(const QString& file, const QJsonObject* definitions, const CliSeams::VanSource& van);

// The report as one line of JSON.
QString reportJson(const QString& fileAsGiven, const VerifyReport& report);

// 0 clean, 1 findings, 3 could not be read or decrypted.
int exitStatusOf(VerifyOutcome outcome);

} // namespace quillon::cli
