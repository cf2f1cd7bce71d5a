#pragma once
// The subcommands of quillon-cli. Each takes the arguments after its name and returns the
// exit status; wrong usage throws UsageError.
#include "verify/VerifyCommand.h"

#include <QStringList>

namespace quillon::cli {

int runVerify(const QStringList& args);
int runDecrypt(const QStringList& args);
int runEncrypt(const QStringList& args);
int runDatafile(const QStringList& args);
int runForms(const QStringList& args);

// Writes the error-list PDF of one verified file into `folder`; false (with a message on
// standard error) when it could not.
bool writeErrorListPdf(const QString& folder, const VerifyReport& report);

} // namespace quillon::cli
