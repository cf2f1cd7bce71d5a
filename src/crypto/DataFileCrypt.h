#pragma once
// CryptFile: the file operation through which start-up (message table) and the delivery
// form (tax-office table) use the password file cipher.
#include "crypto/FileCipher.h"

#include <QString>

namespace quillon {

enum CryptDirection { CryptEncrypt = 0, CryptDecrypt = 1 };

// Encrypts (iiEnDe 0) or decrypts (1) isSouPath with isPW and the kind.
// With a destination: the output goes to a temporary file in the destination's folder and
// replaces isDesPath only once the operation has succeeded, so a failure leaves an old
// destination as it was and no partial file; returns isDesPath.
// Without a destination: returns the output read as ANSI text.
// After a successful encryption to a destination file the source file is deleted (never
// when it is the destination itself). Failures propagate unchanged and keep the source.
QString cryptFile(FileCipher& Encrypt, const QString& isSouPath, const QString& isDesPath, const QString& isPW,
                  int iiEnDe, DataFileKind tax);
// The same with a fresh component.
QString cryptFile(const QString& isSouPath, const QString& isDesPath, const QString& isPW, int iiEnDe, DataFileKind tax);

} // namespace quillon
