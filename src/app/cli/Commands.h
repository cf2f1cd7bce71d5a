#pragma once
// The subcommands of quillon-cli. Each takes the arguments after its name and returns the
// exit status; wrong usage throws UsageError.
#include "verify/VerifyCommand.h"

#include <QStringList>

namespace quillon::cli {

int RunVerify(const QStringList& args);
int RunDecrypt(const QStringList& args);
int RunEncrypt(const QStringList& args);
int RunDatafile(const QStringList& args);
int RunForms(const QStringList& args);

// Writes the error-list PDF of one verified file into `folder`; false (with a message on
// standard error) when it could not.
bool WriteErrorListPdf(const QString& folder, const VerifyReport& report);

} // namespace quillon::cli
