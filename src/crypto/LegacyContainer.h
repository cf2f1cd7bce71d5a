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

    // Password, taken as its ANSI bytes; set before each operation.
    QString password;

    // Fails with AesError "File Name is Empty!!" for an empty name, IoError when the file
    // cannot be opened; otherwise as DoDecrypt.
    void decryptByFile(const QString& FilePathWithName = QString());
    void decryptByString(const QString& data);
    void decryptByBytes(const QByteArray& data);
    // The stream's position is 0 afterwards, also on failure.
    void decryptByStream(QIODevice& Stream);
    void encryptByFile(const QString& FilePathWithName = QString());
    void encryptByString(const QString& data);
    void encryptByBytes(const QByteArray& data);
    void encryptByStream(QIODevice& Stream);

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
    virtual void doEncrypt(QIODevice& stream);
    virtual void doDecrypt(QIODevice& stream);

    // The legacy form over bytes in memory; decryption works in the buffer it is given.
    void encryptLegacy(const QByteArray& plain);
    void decryptLegacy(QByteArray sealed);

    static QByteArray readWhole(QIODevice& stream);

    QByteArray m_result;

private:
    using Operation = void (LegacyContainer::*)(QIODevice&);
    void runOnFile(const QString& name, Operation operation);
    void runOnBytes(const QByteArray& data, Operation operation);
    void runOnStream(QIODevice& stream, Operation operation);

    QString m_inputFileName;
    QString m_outputFileName;
};

} // namespace quillon
