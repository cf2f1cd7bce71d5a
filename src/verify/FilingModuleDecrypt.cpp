// Kept apart so that a program that never decrypts does not pull in the cipher code.
#include "verify/FilingModule.h"

#include "crypto/SealedFiling.h"

namespace quillon {

void FilingModule::decryptFiling(const QString& workingCopy, const QString& chosenFile, const QString& van)
{
    quillon::decryptFiling(workingCopy, chosenFile, van);
}

} // namespace quillon
