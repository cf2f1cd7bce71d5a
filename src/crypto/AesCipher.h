#pragma once
// AesCipher: AES-256-CBC keyed from a password, over bytes, text, Base64 and hex text,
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
#include <memory>

class QIODevice;

namespace quillon {
namespace detail {
class AesCbc;
}

class AesCipher {
public:
    AesCipher();
    explicit AesCipher(const QString& password);
    ~AesCipher();
    AesCipher(const AesCipher&) = delete;
    AesCipher& operator=(const AesCipher&) = delete;

    // Converts text to bytes before encryption and bytes to text after decryption.
    QStringConverter::Encoding encoding() const { return m_encoding; }
    void setEncoding(QStringConverter::Encoding encoding) { m_encoding = encoding; }

    // Key: the 32 ASCII bytes of the upper-case hex MD5 of ANSI(p + salt).
    // IV: MD5 of the reversed ANSI bytes of p followed by the salt.
    void setPassword(const QString& p);
    const QString& password() const { return m_password; }

    // The key bytes read as ANSI text, upper-cased; the IV as 32 uppercase hex digits.
    QString aesKey() const;
    QString aesIV() const;

    QByteArray encrypt(QByteArrayView bytes) const;
    // Fails with AesError "Invalid buffer size for decryption" when the length is not a
    // multiple of 16. Empty gives empty.
    QByteArray decrypt(QByteArrayView bytes) const;
    // The same, decrypting in the buffer it is given.
    QByteArray decrypt(QByteArray&& bytes) const;
    // For decrypting in pieces: raw CBC from this key and IV, and how many bytes of the
    // decrypted last block the padding rule keeps.
    std::unique_ptr<detail::AesCbc> cbcDecryptor() const;
    // For encrypting in pieces: raw CBC from this key and IV (the caller pads the last block).
    std::unique_ptr<detail::AesCbc> cbcEncryptor() const;
    static qsizetype keptOfLastBlock(const char* block);

    QByteArray encryptStrToBytes(const QString& text) const;
    QString encryptStrToB64(const QString& text) const;
    QString encryptStrToHex(const QString& text) const;
    // Base64 (padded, no line breaks) of the encryption of the whole stream from its start.
    QString encryptStreamToB64(QIODevice& in) const;
    // Encrypts the whole in stream from its start, writing at out's position.
    void encryptStream(QIODevice& in, QIODevice& out) const;
    // Fails with Error "File not found:<name>" when in is missing; true when out exists.
    bool encryptFile(const QString& inFile, const QString& outFile) const;

    QByteArray decryptB64ToBytes(QStringView b64) const;
    QByteArray decryptB64ToBytes(QByteArrayView b64) const;
    // Decrypted bytes read strictly in encoding(); invalid bytes fail with Error.
    QString decryptB64ToStr(QStringView b64) const;
    void decryptB64ToStream(QStringView b64, QIODevice& out) const;
    void decryptB64ToStream(QByteArrayView b64, QIODevice& out) const;
    // A byte-order mark at the start of the plain bytes selects their encoding.
    QString decryptHexToStr(QStringView hex) const;
    // Decrypts from in's current position to its end, writing at out's position.
    void decryptStream(QIODevice& in, QIODevice& out) const;
    bool decryptFile(const QString& inFile, const QString& outFile) const;

private:
    QString decodeText(const QByteArray& bytes) const;

    QStringConverter::Encoding m_encoding = QStringConverter::Utf8;
    QString m_password;
    std::array<unsigned char, 32> m_key{};
    std::array<unsigned char, 16> m_iv{};
};

} // namespace quillon
