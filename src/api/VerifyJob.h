#pragma once
// One verification of the library. A VerifyJob holds the filing data module (the card
// layouts), the rules and the error list, built once and emptied between files; the
// Verifier keeps one per thread that has used it and lends it out for each file.
#include "Json.h"
#include "RecordingSeams.h"
#include "quillon/Verifier.h"
#include "verify/ErrorList.h"
#include "verify/FilingModule.h"
#include "verify/ScheduleRules.h"
#include "verify/VerifyCommand.h"

#include <QByteArrayList>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace quillon {

struct VerifyResult::Data {
    VerifyReport report;
    QString file;                      // the file's name as given
    QString transcript;                // what the dialogs showed, for the text form
    std::optional<QString> unreadable; // why the path was not read at all
};

namespace api {

// What a verification takes besides the file: the options of the Verifier.
struct JobSettings {
    const QJsonObject* definitions = nullptr;
    QString versionText;
    std::function<QString()> printDate;
};

class VerifyJob {
public:
    VerifyJob() = default;
    VerifyJob(const VerifyJob&) = delete;
    VerifyJob& operator=(const VerifyJob&) = delete;

    // Verifies the file at `path`, or `bytes` under that name when given; the result names
    // the file `shown`. Nothing of an earlier file is seen, and nothing of this one is kept
    // after it: the cards it loaded are freed before the result is handed back.
    VerifyResult::Data run(const QString& path, const QString& shown, const QByteArray* bytes, const JobSettings& settings,
                           const RecordingSeams::VanSource& van);

private:
    void reset();

    FilingModule m_data;
    ScheduleRules m_rules;
    ErrorList m_errors;
};

// The result as one object of JSON, in pieces to be written one after the other, some made
// only when written; they point into `result`, which must live and stay as it is until then.
JsonPieces reportJsonPieces(const VerifyResult::Data& result);

// 0 clean, 1 findings, 3 could not be read or decrypted.
int exitStatusOf(const VerifyResult::Data& result);

} // namespace api
} // namespace quillon
