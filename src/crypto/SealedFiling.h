#pragma once
// What the Verify command and the print dialog need of an encrypted filing: the test for a
// plain filing and the decryption of an encrypted one into a working copy.
#include "crypto/FilingContainer.h"

#include <QByteArrayView>
#include <QString>

class QFileDevice;

namespace quillon {

class OutputFile;

// A VAN is 9 characters, each an ASCII letter, digit or punctuation sign: the rule of the
// desktop program's VAN prompt and of the command-line tool's encrypt.
inline constexpr int kVanLength = 9;
bool isVanCharacter(QChar c);
bool isWellFormedVan(QStringView van);

// True when the file is a plain filing for the eight-digit BAN: its first field (the first
// line up to its first "|" when that line has more than two "|", else the first 8
// characters) is digits only and equals ban. A file that is not UTF-8 is plain when its
// first 15 bytes are three digit runs (8, 3, 4) and the first equals ban. An empty or
// unreadable file is not plain.
bool isPlainFiling(const QString& fileName, const QString& ban);
// The same test of a file's bytes already in memory.
bool isPlainFilingBytes(QByteArrayView bytes, const QString& ban);

// Decrypts the encrypted filing sealedFile (AES container or legacy form) with the VAN and
// writes the plain filing to workingCopy. Any failure propagates as the error of the failing
// step (AesError with the container's text, IoError for a file) and workingCopy is then not
// written. The VAN is never logged or put into a message.
void decryptFiling(const QString& workingCopy, const QString& sealedFile, const QString& van);
// The same into a file the caller has created and keeps only on success (it holds a part of
// the plain text after a failure): written from its position.
void decryptFiling(QFileDevice& out, const QString& sealedFile, const QString& van);
// The same into a new output that takes its destination's place only when whole; a write
// that fails is IoError naming the destination.
void decryptFiling(OutputFile& out, const QString& sealedFile, const QString& van);

// The encrypting direction (command-line encrypt): seals the plain file plainFile as an AES
// container (or the legacy form when legacy is true) with the VAN into sealedFile.
void encryptFiling(const QString& sealedFile, const QString& plainFile, const QString& van, bool legacy = false);

} // namespace quillon
