#include "crypto/SealedFiling.h"

#include "platform/Bytes.h"
#include "platform/Error.h"
#include "platform/FileTexts.h"
#include "platform/OutputFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include <cstdio>

namespace quillon {

bool isVanCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return u > 0x20 && u < 0x7F;
}

bool isWellFormedVan(QStringView van)
{
    return van.size() == kVanLength && std::all_of(van.begin(), van.end(), isVanCharacter);
}
namespace {

bool digitsOnly(QByteArrayView bytes)
{
    for (char c : bytes)
        if (c < '0' || c > '9') return false;
    return true;
}

bool digitsOnly(QStringView text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

constexpr qsizetype kChunk = qsizetype(1) << 16;

// The first field of the UTF-8 reading, worked out from the text a piece at a time: the
// first line up to its first "|" when that line has more than two "|", else the first 8
// characters of the text with every line (the last one too) followed by CR LF. It keeps
// only those few characters, and says as soon as the verdict on the field is known.
class FirstField {
public:
    explicit FirstField(const QString& ban) : m_ban(ban) {}

    // Whether the verdict is known after this piece.
    bool take(QStringView text)
    {
        for (QChar c : text) {
            if (m_afterCr) {
                m_afterCr = false;
                if (c == QLatin1Char('\n')) continue;
            }
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                m_afterCr = c == QLatin1Char('\r');
                m_lineOpen = false;
                appendToStart(u"\r\n");
                if (m_inFirstLine) {
                    m_inFirstLine = false;
                    m_beforeBarDone = true;
                }
            } else {
                m_lineOpen = true;
                appendToStart(QStringView(&c, 1));
                if (m_inFirstLine) {
                    if (c == QLatin1Char('|')) {
                        m_beforeBarDone = true;
                        ++m_bars;
                    } else if (!m_beforeBarDone && m_beforeBar.size() <= m_ban.size()) {
                        m_beforeBar += c;
                    }
                }
            }
            if (known()) return true;
        }
        return false;
    }

    // At the end of the text.
    void finish()
    {
        if (m_lineOpen) appendToStart(u"\r\n");
        m_inFirstLine = false;
        m_beforeBarDone = true;
        m_ended = true;
    }

    bool known() const { return verdict().has_value(); }
    std::optional<bool> verdict() const
    {
        const bool startDone = m_start.size() >= 8 || m_ended;
        if (m_bars > 2) return matches(m_beforeBar);
        if (!m_inFirstLine && startDone) return matches(m_start);
        // Before the first line is over, both readings may agree already.
        if (m_beforeBarDone && startDone && matches(m_beforeBar) == matches(m_start)) return matches(m_start);
        return std::nullopt;
    }

private:
    bool matches(const QString& field) const { return !field.isEmpty() && digitsOnly(QStringView(field)) && field == m_ban; }
    void appendToStart(QStringView text)
    {
        if (m_start.size() < 8) m_start += text.left(8 - m_start.size());
    }

    const QString& m_ban;
    QString m_beforeBar; // at most one character more than the BAN
    QString m_start;     // at most 8 characters
    int m_bars = 0;
    bool m_inFirstLine = true;
    bool m_beforeBarDone = false;
    bool m_lineOpen = false;
    bool m_afterCr = false;
    bool m_ended = false;
};

// Not UTF-8: three digit runs in the first 15 bytes, missing bytes counting as NUL.
bool plainByBytes(QByteArray head, const QString& ban)
{
    head.append(15 - head.size(), '\0');
    const QByteArrayView v(head);
    return digitsOnly(v.first(8)) && digitsOnly(v.sliced(8, 3)) && digitsOnly(v.sliced(11, 4))
           && QString::fromLatin1(v.first(8)) == ban;
}

// The test over bytes that arrive in pieces (a file read a chunk at a time, or bytes in
// memory as one piece). The UTF-8 reading's verdict comes from the head, decoded a chunk at
// a time; the rest only matters through its validity, and only while the two readings differ.
class PlainFilingReading {
public:
    explicit PlainFilingReading(const QString& ban) : m_ban(ban), m_field(ban) {}

    // The verdict as soon as the bytes so far decide it.
    std::optional<bool> take(QByteArrayView piece)
    {
        if (m_head.size() < 15) m_head.append(piece.first(std::min(15 - m_head.size(), piece.size())));
        if (!m_invalid) read(piece, false);
        return decided();
    }

    // The verdict at the end of the bytes.
    bool finish()
    {
        if (!m_invalid) read({}, true);
        if (m_invalid) return plainByBytes(m_head, m_ban);
        if (!m_byText) {
            m_field.finish();
            m_byText = m_field.verdict();
        }
        return *m_byText;
    }

private:
    std::optional<bool> decided() const
    {
        if (m_head.size() < 15) return std::nullopt;
        const bool byBytes = plainByBytes(m_head, m_ban);
        if (m_invalid || (m_byText && *m_byText == byBytes)) return byBytes;
        return std::nullopt;
    }

    void read(QByteArrayView bytes, bool atEnd)
    {
        QByteArray joined;
        if (!m_carry.isEmpty()) {
            joined = std::exchange(m_carry, QByteArray());
            joined.append(bytes);
            bytes = joined;
        }
        if (!m_started) {
            if (bytes.size() < 3 && !atEnd) {
                m_carry = bytes.toByteArray();
                return;
            }
            m_started = true;
            if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3); // a leading mark is skipped here
        }
        // A sequence cut by the piece's end waits for the rest of it.
        const qsizetype whole = atEnd ? bytes.size() : wholeUtf8Sequences(bytes);
        m_carry = bytes.sliced(whole).toByteArray();
        bytes = bytes.first(whole);
        while (!m_byText && !bytes.isEmpty()) {
            qsizetype take = bytes.size() <= kChunk ? bytes.size() : wholeUtf8Sequences(bytes.first(kChunk));
            if (take == 0) take = bytes.size();
            const QByteArrayView chunk = bytes.first(take);
            if (!isValidUtf8(chunk)) {
                m_invalid = true;
                return;
            }
            if (m_field.take(textOfUtf8(chunk))) m_byText = m_field.verdict();
            bytes = bytes.sliced(take);
        }
        if (!bytes.isEmpty() && !decided() && !isValidUtf8OnCores(bytes)) m_invalid = true;
    }

    const QString& m_ban;
    QByteArray m_head;  // the first 15 bytes
    QByteArray m_carry; // the start until a mark can be told, or a sequence cut by a piece
    bool m_started = false;
    bool m_invalid = false;
    FirstField m_field;
    std::optional<bool> m_byText;
};

} // namespace

bool isPlainFiling(const QString& fileName, const QString& ban)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    PlainFilingReading reading(ban);
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (qint64 n; (n = file.read(chunk.data(), kChunk)) > 0;)
        if (const std::optional<bool> verdict = reading.take(QByteArrayView(chunk.constData(), n))) return *verdict;
    return reading.finish();
}

bool isPlainFilingBytes(QByteArrayView bytes, const QString& ban)
{
    PlainFilingReading reading(ban);
    if (const std::optional<bool> verdict = reading.take(bytes)) return *verdict;
    return reading.finish();
}

namespace {

void decryptInto(OutputFile& out, const std::function<void(QFileDevice&)>& decrypt)
{
    try {
        decrypt(out.device());
    } catch (const IoError& e) {
        // A write that failed speaks of the destination, not of the new file beside it.
        const QString staged = out.device().fileName();
        if (e.message() == cannotWriteFileText(staged)) throw IoError(cannotWriteFileText(out.destination()));
        throw;
    }
    if (!out.commit()) throw IoError(cannotWriteFileText(out.destination()));
}

} // namespace

void decryptFiling(const QString& workingCopy, const QString& sealedFile, const QString& van)
{
    FilingContainer container;
    // A private file beside the working copy takes its name when whole. It is not synced to
    // disk: the working copy lives only while the filing is checked.
    OutputFile file(workingCopy, OutputFile::Access::OwnerOnly, OutputFile::Durability::Buffered);
    if (workingCopy.isEmpty() || !file.open()) {
        // Decrypted first, so that its failures come before the file's, as always.
        container.decryptByFile(sealedFile, van);
        container.saveToFile(workingCopy);
        return;
    }
    decryptInto(file, [&](QFileDevice& out) { container.decryptFileTo(sealedFile, out, van); });
}

void decryptFiling(QFileDevice& out, const QString& sealedFile, const QString& van)
{
    FilingContainer component;
    component.decryptFileTo(sealedFile, out, van);
}

void decryptFiling(OutputFile& out, const QString& sealedFile, const QString& van)
{
    decryptInto(out, [&](QFileDevice& device) { decryptFiling(device, sealedFile, van); });
}

void encryptFiling(const QString& sealedFile, const QString& plainFile, const QString& van, bool legacy)
{
    FilingContainer component;
    component.legacyOnly = legacy;
    component.encryptFileTo(plainFile, sealedFile, van);
}

} // namespace quillon
