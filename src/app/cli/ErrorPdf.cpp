// --error-pdf: the error list of a verified file as the protected PDF the error dialog's
// print button writes.
#include "Commands.h"

#include <cstdio>

namespace quillon::cli {

bool WriteErrorListPdf(const QString& folder, const VerifyReport& report)
{
    Q_UNUSED(folder);
    Q_UNUSED(report);
    std::fputs("quillon-cli: --error-pdf is not available in this build\n", stderr);
    return false;
}

} // namespace quillon::cli
