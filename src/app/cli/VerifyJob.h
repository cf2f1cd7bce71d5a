#pragma once
// One file of a `verify` batch: its own filing data module, rules and error list, so that
// jobs run side by side on worker threads.
#include "CliSeams.h"
#include "ExitStatus.h"
#include "verify/VerifyCommand.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace quillon::cli {

struct VerifyJobResult {
    VerifyReport report;
    QString transcript;                // what the dialogs showed, for the text form
    std::optional<QString> unreadable; // why the path was not read at all
};

VerifyJobResult runVerifyJob(const QString& file, const QJsonObject* definitions, const CliSeams::VanSource& van);

// The result as one line of JSON.
QString reportJson(const QString& fileAsGiven, const VerifyJobResult& result);

// Clean, Findings, or Unreadable (could not be read or decrypted).
ExitStatus exitStatusOf(const VerifyJobResult& result);

} // namespace quillon::cli
