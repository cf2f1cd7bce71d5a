#pragma once
// TAESCrypto: AES-256-CBC keyed from a password, over bytes, text, Base64 and hex text,
// streams and files. Every call starts from the same IV, so equal plain texts give equal
// cipher texts; the container formats rely on that.
//
// Padding is PKCS #7 on encryption; on decryption only the last byte of the last block is
// read (1..16: that many bytes are dropped; 0 or more than 16: the whole last block is
// dropped). A wrong key is not detected here; callers check their own CRCs.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringConverter>
#include <array>

class QIODevice;

namespace quillon {

class TAESCrypto {
public:
    TAESCrypto();
    explicit TAESCrypto(const QString& password);
    ~TAESCrypto();
    TAESCrypto(const TAESCrypto&) = delete;
    TAESCrypto& operator=(const TAESCrypto&) = delete;

    // Converts text to bytes before encryption and bytes to text after decryption.
    QStringConverter::Encoding Encoding() const { return m_encoding; }
    void SetEncoding(QStringConverter::Encoding encoding) { m_encoding = encoding; }

    // Key: the 32 ASCII bytes of the upper-case hex MD5 of ANSI(p + salt).
    // IV: MD5 of the reversed ANSI bytes of p followed by the salt.
    void SetPassword(const QString& p);
    const QString& Password() const { return m_password; }

    // The key bytes read as ANSI text, upper-cased; the IV as 32 uppercase hex digits.
    QString AesKey() const;
    QString AesIV() const;

    QByteArray Encrypt(QByteArrayView bytes) const;
    // Fails with AesError "Invalid buffer size for decryption" when the length is not a
    // multiple of 16. Empty gives empty.
    QByteArray Decrypt(QByteArrayView bytes) const;
    // The same, decrypting in the buffer it is given.
    QByteArray Decrypt(QByteArray&& bytes) const;

    QByteArray EncryptStrToBytes(const QString& text) const;
    QString EncryptStrToB64(const QString& text) const;
    QString EncryptStrToHex(const QString& text) const;
    // Base64 (padded, no line breaks) of the encryption of the whole stream from its start.
    QString EncryptStreamToB64(QIODevice& in) const;
    // Encrypts the whole in stream from its start, writing at out's position.
    void EncryptStream(QIODevice& in, QIODevice& out) const;
    // Fails with Error "File not found:<name>" when in is missing; true when out exists.
    bool EncryptFile(const QString& inFile, const QString& outFile) const;

    QByteArray DecryptB64ToBytes(QStringView b64) const;
    QByteArray DecryptB64ToBytes(QByteArrayView b64) const;
    // Decrypted bytes read strictly in Encoding(); invalid bytes fail with Error.
    QString DecryptB64ToStr(QStringView b64) const;
    void DecryptB64ToStream(QStringView b64, QIODevice& out) const;
    void DecryptB64ToStream(QByteArrayView b64, QIODevice& out) const;
    // A byte-order mark at the start of the plain bytes selects their encoding.
    QString DecryptHexToStr(QStringView hex) const;
    // Decrypts from in's current position to its end, writing at out's position.
    void DecryptStream(QIODevice& in, QIODevice& out) const;
    bool DecryptFile(const QString& inFile, const QString& outFile) const;

private:
    QString decodeText(const QByteArray& bytes) const;

    QStringConverter::Encoding m_encoding = QStringConverter::Utf8;
    QString m_password;
    std::array<unsigned char, 32> m_key{};
    std::array<unsigned char, 16> m_iv{};
};

} // namespace quillon
