#pragma once
// LegacyContainer: the legacy CBC form of an encrypted filing, and the file, string and
// stream plumbing shared with FilingContainer.
//
// Legacy form (raw bytes, a multiple of 16, at least 48): the plain data P, its CRC-32
// text, then n = 1..16 padding bytes whose hex digits spell n in decimal; blocks chained
// with K1 = MD5(PW + salt) from IV = MD5(blocks 2..k), and every odd block then combined
// with K2 = MD5(reversed PW + salt).
#include <QByteArray>
#include <QString>

class QIODevice;

namespace quillon {

class LegacyContainer {
public:
    LegacyContainer() = default;
    virtual ~LegacyContainer() = default;
    LegacyContainer(const LegacyContainer&) = delete;
    LegacyContainer& operator=(const LegacyContainer&) = delete;

    // Each operation takes the password (its ANSI bytes are the key material) for that call
    // only: the component keeps none of it.
    // Fails with AesError "File Name is Empty!!" for an empty name, IoError when the file
    // cannot be opened; otherwise as DoDecrypt.
    void decryptByFile(const QString& FilePathWithName, const QString& password);
    void decryptByString(const QString& data, const QString& password);
    void decryptByBytes(const QByteArray& data, const QString& password);
    // The stream's position is 0 afterwards, also on failure.
    void decryptByStream(QIODevice& Stream, const QString& password);
    void encryptByFile(const QString& FilePathWithName, const QString& password);
    void encryptByString(const QString& data, const QString& password);
    void encryptByBytes(const QByteArray& data, const QString& password);
    void encryptByStream(QIODevice& Stream, const QString& password);

    // Writes the result buffer to the file, created or replaced. The file appears only
    // once it has been written whole (an old file stays as it was on failure).
    void saveToFile(const QString& FileName = QString());
    // Writes the result buffer at position 0; both positions are 0 afterwards.
    void saveToStream(QIODevice& Stream);
    // The result buffer as ANSI text, and as bytes.
    QString getString() const;
    const QByteArray& result() const { return m_result; }

    QString getInputFileName() const { return m_inputFileName; }
    QString getOutputFileName() const { return m_outputFileName; }

protected:
    // Each reads the whole stream from its start and leaves the output in the result buffer.
    virtual void doEncrypt(QIODevice& stream, const QString& password);
    virtual void doDecrypt(QIODevice& stream, const QString& password);

    // The legacy form over bytes in memory; decryption works in the buffer it is given.
    void encryptLegacy(const QByteArray& plain, const QString& password);
    void decryptLegacy(QByteArray sealed, const QString& password);

    static QByteArray readWhole(QIODevice& stream);

    QByteArray m_result;

    QString m_inputFileName;
    QString m_outputFileName;

private:
    using Operation = void (LegacyContainer::*)(QIODevice&, const QString&);
    void runOnFile(const QString& name, Operation operation, const QString& password);
    void runOnBytes(const QByteArray& data, Operation operation, const QString& password);
    void runOnStream(QIODevice& stream, Operation operation, const QString& password);
};

} // namespace quillon
