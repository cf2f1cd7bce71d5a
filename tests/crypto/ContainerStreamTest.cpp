// A container decrypted file to file goes through in pieces; every container, sound or
// damaged, must come out of it as out of the reading of the whole text: the same plain
// bytes or the same error, and no file on failure.
#include "CryptoTestSupport.h"
#include "crypto/Base64.h"
#include "crypto/Digests.h"
#include "crypto/FilingContainer.h"
#include "crypto/SealedFiling.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quillon;
using test::errorOf;

namespace {

// All containers here are sealed with this password; the wrong one that the tests try differs from
// it only in the last digit.
const QString kVan = QStringLiteral("A23456789");

// What one reading of a container gives. The defaulted equality compares both fields, so two
// readings agree only with the same bytes and the same message.
struct Outcome {
    QByteArray plain;
    QString error;
    bool operator==(const Outcome&) const = default;
};

// Lets gtest print a mismatch as message and size instead of dumping hundreds of kilobytes.
std::ostream& operator<<(std::ostream& os, const Outcome& o)
{
    return os << o.error.toStdString() << " / " << o.plain.size() << " bytes";
}

Outcome whole(const QByteArray& sealed, const QString& van)
{
    FilingContainer c;
    Outcome o;
    o.error = errorOf([&] { c.decryptByBytes(sealed, van); });
    if (o.error == QStringLiteral("(no error)")) o.plain = c.result();
    return o;
}

// Runs the same container through decryptFiling() in a directory of its own. Anything left behind
// that should not be there is added to the error text, which makes the outcome differ from that of
// whole().
Outcome fileToFile(const QByteArray& sealed, const QString& van)
{
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("76397250.C01")), copy = dir.filePath(QStringLiteral("ORVC1"));
    QFile f(chosen);
    // A fixture that can't be written shows up as a mismatch in the caller instead of a misleading
    // decryption error.
    if (!f.open(QIODevice::WriteOnly) || f.write(sealed) != sealed.size()) return {{}, QStringLiteral("fixture")};
    f.close();
    Outcome o;
    o.error = errorOf([&] { decryptFiling(copy, chosen, van); });
    if (QFile::exists(copy)) {
        QFile c(copy);
        c.open(QIODevice::ReadOnly);
        o.plain = c.readAll();
        if (o.error != QStringLiteral("(no error)")) o.error += QStringLiteral(" (and a file)");
    }
    // One file is expected after a failure (the chosen one) and two after a success. Hidden files
    // are counted so that a leftover temporary file is noticed too.
    if (QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size() != (QFile::exists(copy) ? 2 : 1))
        o.error += QStringLiteral(" (stray files)");
    return o;
}

// A filing of about 700 KB: its data field crosses several reading pieces.
QByteArray largePlain()
{
    QByteArray plain;
    for (int i = 0; plain.size() < 700000; ++i)
        plain += QByteArray::number(76397250) + "|01|" + QByteArray::number(i) + "|114|專利權|" + QByteArray(i % 37, 'x') + "\r\n";
    return plain;
}

QByteArray seal(const QByteArray& plain)
{
    FilingContainer c;
    c.encryptByBytes(plain, kVan);
    return c.result();
}

// Header and data with a check value that matches them, so the damage reaches the data.
QByteArray rebuilt(const QByteArray& header, const QByteArray& data)
{
    // The check value covers header, comma and data, but not the tag or itself. It has eight
    // digits, so the data starts at the same offset as in a sealed container with the same header.
    return "AES," + crc32Text(header + ',' + data).toLatin1() + ',' + header + ',' + data;
}

} // namespace

TEST(ContainerStream, DamagedContainersFailAsWhenReadWhole)
{
    const QByteArray plain = largePlain();
    const QByteArray sealed = seal(plain);
    // Base64 text has no commas, so the split gives four fields: tag, check value, header and
    // data.
    const QList<QByteArray> f = sealed.split(',');
    const QByteArray& h = f[2];
    const QByteArray& d = f[3];
    // The piece is 262144 bytes. File offsets run headSize ahead of data offsets, so inserting at
    // piece - headSize places the new bytes exactly at file offset 262144, and one less places
    // them just before that boundary.
    const qsizetype piece = qsizetype(1) << 18;
    const qsizetype headSize = sealed.size() - d.size();
    // Works on a copy, since insert() changes the array in place and the later entries need the
    // data intact.
    const auto at = [&](qsizetype i, const QByteArray& what) { return QByteArray(d).insert(i, what); };
    const auto wrap = [](const QByteArray& s, int column) {
        return Base64::newLineAfterColumn(QString::fromLatin1(s), column).toLatin1();
    };
    // The rebuilt entries carry a matching check value, so that check can't hide the damage. The
    // cut to one piece is the subtle one: 262144 characters decode to 196608 bytes, a multiple of
    // 16, so neither the Base64 length nor the block size gives it away. The entries after them
    // have a stale check value, a wrong number of fields, empty fields or a wrong tag.
    const QList<QByteArray> inputs = {
        sealed,
        rebuilt(h, d),
        f[0] + ',' + f[1] + ',' + wrap(h, 7) + ",\r\n" + wrap(d, 76) + "\r\n",
        rebuilt(h, at(piece - headSize, "\r\n")),
        rebuilt(h, at(piece - headSize - 1, "\n")),
        rebuilt(h, d + " \r\n "),
        rebuilt(h, "\r\n  " + d),
        rebuilt(h, d + "="),
        rebuilt(h, d.chopped(1)),
        rebuilt(h, d.chopped(4)),
        rebuilt(h, d + "A"),
        rebuilt(h, at(piece + 5, " ")),
        rebuilt(h, at(piece * 2, "\"")),
        rebuilt(h, at(300000, "\xe9")),
        rebuilt(h, at(400000, ",")),
        rebuilt(h, QByteArray(d).replace(500000, 1, "-")),
        rebuilt(h, ""),
        rebuilt(h, d.left(piece)),
        rebuilt("QUJD", d),
        rebuilt(h, Base64::encodeToBytes(QByteArray(48, 'x'))),
        QByteArray(sealed).replace(sealed.size() - 10, 1, "Q"),
        sealed.left(sealed.size() / 2),
        sealed.left(headSize - 1),
        sealed + ",",
        "AES,1234",
        "AES",
        "AES,,,",
        "AES\xe9,1,2,3",
    };
    for (qsizetype i = 0; i < inputs.size(); ++i)
        for (const QString& van : {kVan, QStringLiteral("A23456780")}) {
            const Outcome expected = whole(inputs[i], van);
            EXPECT_EQ(fileToFile(inputs[i], van), expected) << "input " << i;
            // Equal outcomes would also come from two readings that fail alike, so the undamaged
            // container is held against the real plain bytes.
            if (i == 0 && van == kVan) {
                EXPECT_EQ(expected.plain, plain);
            }
        }
}

TEST(ContainerStream, RandomDamageFailsAsWhenReadWhole)
{
    const QByteArray plain = largePlain().left(300000);
    const QList<QByteArray> f = seal(plain).split(',');
    // The fixed seed repeats the same damage in every run, so the variant number in a failure
    // message is enough to find it again.
    QRandomGenerator rng(77);
    static const char* const kInserts[] = {"\r\n", "\n", " ", "=", "==", "A", "\t", "\"", ",", "\x80"};
    for (int i = 0; i < 60; ++i) {
        QByteArray d = f[3];
        const int changes = 1 + rng.bounded(3);
        for (int c = 0; c < changes; ++c) {
            // The bound is exclusive; the added one allows a position at the very end and keeps
            // the call valid when an earlier cut has left the data empty.
            const auto pos = qsizetype(rng.bounded(int(d.size()) + 1));
            if (rng.bounded(3) == 0) d.truncate(pos);
            else d.insert(pos, kInserts[rng.bounded(int(std::size(kInserts)))]);
        }
        // About one variant in four keeps the old check value, so both the check itself and the
        // stages behind it meet damage.
        const QByteArray input = rng.bounded(4) == 0 ? f[0] + ',' + f[1] + ',' + f[2] + ',' + d : rebuilt(f[2], d);
        EXPECT_EQ(fileToFile(input, kVan), whole(input, kVan)) << "variant " << i;
    }
}

TEST(ContainerStream, LegacyAndEmptyPlainGoTheSameWay)
{
    FilingContainer legacy;
    legacy.legacyOnly = true;
    legacy.encryptByBytes(largePlain().left(5000), kVan);
    EXPECT_EQ(fileToFile(legacy.result(), kVan), whole(legacy.result(), kVan));
    EXPECT_EQ(fileToFile(legacy.result(), kVan).plain, largePlain().left(5000));
    const QByteArray one = seal("x");
    EXPECT_EQ(fileToFile(one, kVan), whole(one, kVan));
    EXPECT_EQ(fileToFile(one, kVan).plain, "x");
}

// A write that fails is reported, but only after the decryption has been judged.
TEST(ContainerStream, AFailedWriteComesAfterAFailedDecryption)
{
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("76397250.C01"));
    QFile f(chosen);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(seal(largePlain()));
    f.close();
    for (const QString& van : {kVan, QStringLiteral("A23456780")}) {
        QFile full(QStringLiteral("/dev/full"));
        ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QString error = errorOf([&] { decryptFiling(full, chosen, van); });
        // Shown as the system writes paths: Wine reaches /dev/full as \dev\full.
        const QString shown = QDir::toNativeSeparators(full.fileName());
        EXPECT_EQ(error, van == kVan ? "無法寫入檔案 \"" + shown + "\"." : QStringLiteral("密碼錯誤，解密失敗！"));
    }
}

// A byte that takes a container off the plain path, at every place of the first blocks of
// field 4 and around the second piece's start: a line break is left out, a comma makes a field
// too many, a quote is no Base64.
TEST(ContainerStream, SpecialBytesAtEveryPlaceOfABlock)
{
    const QByteArray plain = largePlain().left(200000);
    const QList<QByteArray> f = seal(plain).split(',');
    const qsizetype piece = qsizetype(1) << 18;
    const qsizetype headSize = f[0].size() + f[1].size() + f[2].size() + 3;
    const struct {
        const char* what;
        const char* error;
    } cases[] = {{"\n", "(no error)"}, {"\r\n", "(no error)"}, {",", "格式錯誤，解密失敗！"}, {"\"", "密碼錯誤，解密失敗！"}};
    std::vector<qsizetype> places;
    for (qsizetype at = 1; at <= 33; ++at) places.push_back(at);
    for (qsizetype at = piece - headSize - 9; at <= piece - headSize + 9; ++at) places.push_back(at);
    for (const auto& c : cases) {
        for (qsizetype at : places) { // (a quote at the very start would open a quoted field)
            const QByteArray d = QByteArray(f[3]).insert(at, c.what);
            // The check value covers the field without its line breaks.
            const QByteArray covered = QByteArray(d).replace("\r", "").replace("\n", "");
            const QByteArray input = "AES," + crc32Text(f[2] + ',' + covered).toLatin1() + ',' + f[2] + ',' + d;
            const Outcome o = fileToFile(input, kVan);
            EXPECT_EQ(o.error, QString::fromUtf8(c.error)) << c.what << " at " << at;
            EXPECT_EQ(whole(input, kVan), o) << c.what << " at " << at;
            if (o.error == QStringLiteral("(no error)")) {
                EXPECT_EQ(o.plain, plain) << c.what << " at " << at;
            }
        }
    }
}
