// Kept apart so that a program that never decrypts does not pull in the cipher code.
#include "verify/AllPages.h"

#include "crypto/FilingContainer.h"

namespace quillon {

void TdmAllPages::Decrypt001(const QString& workingCopy, const QString& chosenFile, const QString& van)
{
    quillon::Decrypt001(workingCopy, chosenFile, van);
}

} // namespace quillon
