#pragma once
// FileCipher: the password file cipher of the system's own data files (message table,
// tax-office table).
//
// File: [8 ASCII bytes: CRC-32 text of the rest, when CheckCRC] [16 bytes: head digest xor
// password digest] [body]. Body ctCBC: the plain bytes xor the password digest, piece by
// piece of 16; ctAES: AES-256-CBC under the password. The reader finds the cipher type by
// the check block.
#include "crypto/AesCipher.h"
#include "crypto/Digests.h"

#include <QByteArray>
#include <QString>

class QIODevice;

namespace quillon {

// Kind 7 is DEF: the data head is HeadPw.
enum class DataFileKind { Kind0 = 0, Kind1, Kind2, Kind3, Kind4, Kind5, Kind6, DEF };
enum class DataFileCipherKind { Cbc, Aes };

class FileCipher {
public:
    FileCipher();

    QString sourceFile;
    QString destinationFile;
    QString password;
    DataFileKind kind = DataFileKind::Kind0;
    QString dataHead;
    DataFileCipherKind cipherKind = DataFileCipherKind::Aes;
    bool checkCrc = true;
    // Clears PW, the data head and both digests after every operation.
    bool clearPassword = true;

    // CRC-32 text of the encrypted part of the last operation's file.
    QString CRC() const { return m_crc; }
    QString version() const { return QStringLiteral("1.0"); }

    // Reads FileSource whole, writes FileDestination (created or replaced, and only once the
    // whole output exists). All failures are StreamError with the system's texts; a source
    // that cannot be opened is an IoError.
    void encrypt();
    void decrypt();
    // The whole Source into Dest, written from Dest's start; file properties play no part.
    void encryptByStream(QIODevice& Source, QIODevice& Dest);
    void decryptByStream(QIODevice& Source, QIODevice& Dest);
    // The same over bytes in memory.
    QByteArray encryptBytes(const QByteArray& plain);
    QByteArray decryptBytes(const QByteArray& sealed);

    QString getDataHead() const { return m_dataHead; }
    QString getHeadofMd5() const { return md5Text(m_headDigest); }
    QString getPwOfMd5() const { return md5Text(m_pwDigest); }
    static QString getMD5(const QString& S);

private:
    enum class Direction { Encrypt, Decrypt };
    void checkFileProperties(Direction direction) const;
    void checkPasswords(Direction direction) const;
    QString applyKind();
    void computeDigests(DataFileCipherKind type, const QString& password, AesCipher& aes);
    QByteArray encryptMemory(const QByteArray& plain);
    QByteArray decryptMemory(const QByteArray& sealed);
    void clearSecrets();
    template <typename F>
    auto guarded(F&& operation);

    QString m_crc;
    QString m_dataHead;
    MD5Digest m_headDigest{};
    MD5Digest m_pwDigest{};
};

} // namespace quillon
