#include "crypto/Base64Decoder.h"
#include "CryptoTestSupport.h"
#include "crypto/Base64.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace quillon;
using test::errorOf;

namespace {

const QString kNoError = QStringLiteral("(no error)");

struct Outcome {
    QByteArray bytes;
    QString error;
    bool ok() const { return error == kNoError; }
    bool operator==(const Outcome&) const = default;
};

Outcome wholeDecode(const QByteArray& text)
{
    Outcome o;
    o.error = errorOf([&] { o.bytes = Base64::decode(QByteArrayView(text)); });
    if (!o.ok()) o.bytes.clear();
    return o;
}

// The text cut at random places into pieces of up to maxPiece characters.
Outcome pieceDecode(const QByteArray& text, QRandomGenerator& rng, int maxPiece)
{
    Base64Decoder decoder;
    // Decoding yields at most three bytes for four characters, so text.size() is ample for the
    // result, and the extra room exists even for an empty text.
    QByteArray out(text.size() + Base64Decoder::kSlack + 3, Qt::Uninitialized);
    qsizetype n = 0;
    Outcome o;
    o.error = errorOf([&] {
        for (qsizetype at = 0; at < text.size();) {
            // The length runs from 1 to maxPiece; a zero would keep the loop from advancing.
            const qsizetype piece = std::min<qsizetype>(text.size() - at, 1 + rng.bounded(maxPiece));
            n += decoder.feed(QByteArrayView(text).sliced(at, piece), out.data() + n);
            at += piece;
        }
        // Only here does the decoder learn that the text is over, so an incomplete last group can
        // be settled no earlier.
        n += decoder.finish(out.data() + n);
    });
    // Bytes written before an error are dropped, as in wholeDecode, so broken texts compare by
    // message alone.
    if (o.ok()) o.bytes = out.first(n);
    return o;
}

QByteArray randomBytes(QRandomGenerator& rng, int n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (auto& c : b) c = static_cast<char>(rng.bounded(256));
    return b;
}

// Mostly Base64, with now and then what the decoder must tolerate or refuse.
QByteArray noisyText(QRandomGenerator& rng)
{
    QByteArray text = Base64::encodeToBytes(randomBytes(rng, rng.bounded(200)), rng.bounded(2) == 0);
    static const char kNoise[] = {'\r', '\n', ' ', '\t', '=', '-', '_', ',', '"', '\0', '\x80', '\xff', 'A'};
    const int changes = rng.bounded(4);
    for (int i = 0; i < changes; ++i) {
        const char c = kNoise[rng.bounded(int(sizeof kNoise))];
        // The position may equal the size: an insert then appends, while the overwrite has to
        // check for it.
        const auto at = qsizetype(rng.bounded(int(text.size()) + 1));
        switch (rng.bounded(3)) {
        case 0: text.insert(at, c); break;
        case 1:
            if (at < text.size()) text[at] = c;
            break;
        default: text.chop(std::min<qsizetype>(text.size(), rng.bounded(3))); break;
        }
    }
    if (rng.bounded(4) == 0) text.prepend(QByteArray(rng.bounded(3), ' ') + "\r\n");
    if (rng.bounded(4) == 0) text.append(rng.bounded(2) ? " \r\n " : "\r\n");
    return text;
}

} // namespace

// Random texts, valid and broken, cut into random pieces: the same bytes or the same error
// as decoding the whole text at once.
TEST(Base64Decoder, PiecesDecodeLikeTheWholeText)
{
    QRandomGenerator rng(2024);
    int failures = 0;
    for (int i = 0; i < 20000; ++i) {
        const QByteArray text = noisyText(rng);
        const Outcome whole = wholeDecode(text);
        failures += whole.ok() ? 0 : 1;
        // Up to 3 characters always cuts inside or at the edge of a group of four; up to 400 can
        // take a whole text at once, as 199 bytes encode to 268.
        const int maxPiece = i % 3 == 0 ? 3 : i % 3 == 1 ? 17 : 400;
        ASSERT_EQ(pieceDecode(text, rng, maxPiece), whole) << text.toStdString();
    }
    // Both bounds matter: with nearly all texts valid, or nearly all broken, one side of the
    // comparison would hardly be tested.
    EXPECT_GT(failures, 2000) << "the broken texts should be a good share";
    EXPECT_LT(failures, 18000);
}

TEST(Base64Decoder, EdgeCases)
{
    QRandomGenerator rng(5);
    const char* const cases[] = {"", "  \r\n ", "AB==", "ABC=", "A===", "====", "AB=C", "AB=CDE==", "ABCDE", "AB", "ABC",
                                 "A", "AB\r\n==", "ABCD ", " ABCD", "AB CD", "ABCD\r\nEF", "ABCD=", "ABCD==A", "AB==\r\n",
                                 "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef+/==", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd\xc3\xa9"};
    // With a maximum of 1 each character arrives alone, so whatever the decoder must remember has
    // to survive between calls.
    for (const char* c : cases)
        for (int maxPiece : {1, 2, 5, 64}) EXPECT_EQ(pieceDecode(c, rng, maxPiece), wholeDecode(c)) << c << " " << maxPiece;
}

TEST(Base64Decoder, LongTextsInBulk)
{
    QRandomGenerator rng(9);
    // Sizes sit on and beside 12 and 48 bytes, which encode to 16 and 64 characters, so that
    // blocks of those lengths come out exact, short and over.
    for (int size : {0, 1, 11, 12, 13, 47, 48, 49, 1000, 65536 + 7}) {
        const QByteArray bytes = randomBytes(rng, size);
        for (bool pad : {true, false}) {
            const QByteArray text = Base64::encodeToBytes(bytes, pad);
            const Outcome o = pieceDecode(text, rng, 5000);
            EXPECT_TRUE(o.ok()) << size;
            EXPECT_EQ(o.bytes, bytes) << size;
        }
    }
}

namespace {

// The encoder's blocks of twelve bytes and its tail, at every length around them, against
// Qt's own encoding; the text of pieces of whole groups joined is the text of the whole.
TEST(Base64Encoder, AgreesWithQtAtEveryLength)
{
    QRandomGenerator rng(28);
    for (qsizetype n = 0; n <= 200; ++n) {
        QByteArray bytes(n, Qt::Uninitialized);
        for (char& c : bytes) c = static_cast<char>(rng.bounded(256));
        if (n % 7 == 0) bytes.fill('\xFF');
        ASSERT_EQ(Base64::encodeToBytes(bytes), bytes.toBase64()) << n;
        ASSERT_EQ(Base64::encodeToBytes(bytes, false), bytes.toBase64(QByteArray::OmitTrailingEquals)) << n;
        const qsizetype cut = n / 3 / 2 * 3;
        QByteArray text(detail::base64EncodedSize(n), Qt::Uninitialized);
        qsizetype at = detail::base64EncodeInto(QByteArrayView(bytes).first(cut), text.data(), false);
        at += detail::base64EncodeInto(QByteArrayView(bytes).sliced(cut), text.data() + at);
        text.truncate(at);
        ASSERT_EQ(text, bytes.toBase64()) << n;
    }
}

} // namespace

namespace {

// The decoder's blocks of sixteen characters and its groups, at every length around them,
// against Qt's own decoding; a character outside the alphabet at any place of a block fails.
TEST(Base64Decoder, AgreesWithQtAtEveryLength)
{
    QRandomGenerator rng(30);
    for (qsizetype n = 0; n <= 120; ++n) {
        const QByteArray bytes = randomBytes(rng, int(n));
        for (const QByteArray& text : {bytes.toBase64(), bytes.toBase64(QByteArray::OmitTrailingEquals)}) {
            const auto qt = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
            ASSERT_TRUE(qt) << n;
            ASSERT_EQ(wholeDecode(text), (Outcome{*qt, kNoError})) << text.constData();
            for (qsizetype at = 0; at < text.size() && text[at] != '='; ++at) {
                QByteArray wrong = text;
                wrong[at] = "*-_\x80"[at % 4];
                ASSERT_FALSE(wholeDecode(wrong).ok()) << wrong.constData();
            }
        }
    }
}

} // namespace
