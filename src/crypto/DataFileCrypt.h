#pragma once
// CryptFile: the file operation through which start-up (message table) and the delivery
// form (tax-office table) use the password file cipher.
#include "crypto/FileCipher.h"

#include <QString>

namespace quillon {

enum class CryptDirection { Encrypt = 0, Decrypt = 1 };

// Encrypts or decrypts source with the password and the kind.
// With a destination: the output goes to a temporary file in the destination's folder and
// replaces destination only once the operation has succeeded, so a failure leaves an old
// destination as it was and no partial file; returns destination.
// Without a destination: returns the output read as ANSI text.
// After a successful encryption to a destination file the source file is deleted (never
// when it is the destination itself). Failures propagate unchanged and keep the source.
QString cryptFile(FileCipher& cipher, const QString& source, const QString& destination, const QString& password,
                  CryptDirection direction, DataFileKind tax);
// The same with a fresh component.
QString cryptFile(const QString& source, const QString& destination, const QString& password, CryptDirection direction,
                  DataFileKind tax);

} // namespace quillon
