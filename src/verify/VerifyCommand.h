#pragma once
// The Verify command: the user picks a filing file; the command makes a private working
// copy (decrypting it when it arrives sealed), refuses a byte-order mark, runs the format
// check, loads and verifies the copy, and shows the result. Every dialog goes through the
// seams, so the desktop program, the command-line tool and the tests share this one flow.
#include "platform/Seams.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quillon {

class FilingModule;
class ScheduleRules;
class ErrorList;

// How one run ended, with what the user was shown (for the command-line tool's report).
enum class VerifyOutcome {
    Cancelled,     // open dialog or VAN prompt cancelled
    DecryptFailed, // "C01檔讀檔失敗！"
    Bom,           // the file starts with a UTF-8 byte-order mark
    FormatErrors,  // the format check found problems (code 1, 2, 3 or 5)
    NoData,
    WrongYear,
    Fatal,
    ContentErrors,
    Clean,
    Error // a failure reached the general error display
};

struct VerifyFinding {
    QString id;   // decorated, " 《AQ03》 "
    QString code; // bare, "AQ03"
    QString message;
    QString detail;
};

struct VerifyReport {
    VerifyOutcome outcome = VerifyOutcome::Cancelled;
    QString file; // the chosen file's full path
    QString ban;
    bool formatChecked = false;    // the format check ran
    std::optional<int> formatCode; // its result; none when it ended with an error
    QString formatReport;          // the text passed to the message board ("" when none)
    QString wrongYear;             // the 01 card's R_10 text
    int fatalCount = 0;
    QString fatalMessage;
    QList<VerifyFinding> errors;
    QString errorList; // the framed error list shown
    QString message;   // the general error display's text (outcome Error)
    QString sealedNote; // sealedFilingNote() when the file was taken for a sealed filing
};

// Why a file is taken for a sealed filing, said before its VAN is asked: a file is plain
// only when its first field is the BAN its name gives, so a plain filing under another name
// is taken for a sealed one.
QString sealedFilingNote(const QString& ban);

struct VerifyContext {
    Seams seams;
    FilingModule* data = nullptr;             // the filing data module
    ScheduleRules* rules = nullptr;           // the main window's rules object
    ErrorList* errors = nullptr;              // the main window's error list
    const QJsonObject* definitions = nullptr; // the table-definition document; null = none
    // Sets the main window's caption (no-op where there is no window).
    std::function<void(const QString&)> setCaption;
};

// Runs the command once. Results reach the user through the seams; the report says what
// happened. Never throws: a failure the command does not expect goes to the general error
// display (MessageBoxes::ShowApplicationError) and the report's outcome is Error.
VerifyReport runVerifyCommand(VerifyContext& context);

} // namespace quillon
