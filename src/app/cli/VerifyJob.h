#pragma once
// One file of a `verify` batch. A worker thread keeps one VerifyJob and runs its files
// through it one after another: the filing data module (the card layouts), the rules and
// the error list are built once per thread and emptied between files.
#include "CliSeams.h"
#include "ExitStatus.h"
#include "Json.h"
#include "verify/ErrorList.h"
#include "verify/FilingModule.h"
#include "verify/ScheduleRules.h"
#include "verify/VerifyCommand.h"

#include <QByteArrayList>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace quillon::cli {

struct VerifyJobResult {
    VerifyReport report;
    QString transcript;                // what the dialogs showed, for the text form
    std::optional<QString> unreadable; // why the path was not read at all
};

class VerifyJob {
public:
    VerifyJob() = default;
    VerifyJob(const VerifyJob&) = delete;
    VerifyJob& operator=(const VerifyJob&) = delete;

    // Verifies one file. Nothing of an earlier file is seen, and nothing of this one is
    // kept after it: the cards it loaded are freed before the result is handed back.
    VerifyJobResult run(const QString& file, const QJsonObject* definitions, const CliSeams::VanSource& van);

private:
    void reset();

    FilingModule m_data;
    ScheduleRules m_rules;
    ErrorList m_errors;
};

// The result as one line of JSON, in pieces to be written one after the other.
QByteArrayList reportJson(const QString& fileAsGiven, const VerifyJobResult& result);
// The same still in pieces, some made only when written; they point into `result`, which
// must live and stay as it is until then.
JsonPieces reportJsonPieces(const QString& fileAsGiven, const VerifyJobResult& result);

// Clean, Findings, or Unreadable (could not be read or decrypted).
ExitStatus exitStatusOf(const VerifyJobResult& result);

} // namespace quillon::cli
