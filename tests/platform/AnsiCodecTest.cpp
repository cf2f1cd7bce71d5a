#include "platform/AnsiCodec.h"
#include "platform/SysText.h"
#include "support/TestFiles.h"

#include <QHash>
#include <QList>

#include <gtest/gtest.h>

using namespace quillon;

TEST(AnsiCodec, RoundTripsTraditionalChineseAndMarksUnmappable)
{
    const QString text = QStringLiteral("系統啟動. A1　");
    const QByteArray bytes = toAnsi(text);
    // 系 in code page 950 is A8 74; the ideographic space is A1 40.
    EXPECT_EQ(bytes.left(2), QByteArray("\xA8\x74", 2));
    EXPECT_TRUE(bytes.endsWith(QByteArray("\xA1\x40", 2)));
    EXPECT_EQ(fromAnsi(bytes), text);
    // The emoji takes two UTF-16 units but must give a single question mark.
    EXPECT_EQ(toAnsi(QStringLiteral("a😀b")), QByteArray("a?b"));
}

namespace {

struct TableEntry {
    QByteArray bytes;
    char16_t unit = 0; // 0: the bytes are not defined
};

// tests/data/cp950-table.txt, written from the Linux build's codec: the same bytes must
// mean the same on every platform.
QList<TableEntry> linuxTable()
{
    QList<TableEntry> entries;
    const QByteArray text = test::readBytes(test::dataPath(QStringLiteral("cp950-table.txt")));
    for (const QByteArray& line : text.split('\n')) {
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QList<QByteArray> fields = line.split(' ');
        const bool single = fields[0] == "--";
        const int lead = single ? 0 : fields[0].toInt(nullptr, 16);
        const int first = single ? 0x80 : 0x40;
        for (int i = 1; i < fields.size(); ++i) {
            TableEntry e;
            if (!single) e.bytes.append(char(lead));
            e.bytes.append(char(first + i - 1));
            if (fields[i] != "....") e.unit = char16_t(fields[i].toUInt(nullptr, 16));
            entries.append(e);
        }
    }
    return entries;
}

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

} // namespace

TEST(AnsiCodec, DecodesAndEncodesEveryCharacterOfTheLinuxTable)
{
    const QList<TableEntry> table = linuxTable();
    ASSERT_EQ(table.size(), 128 + 126 * 191);
    QHash<char16_t, int> encodings;
    for (const TableEntry& e : table)
        if (e.unit) ++encodings[e.unit];
    QStringList wrong;
    for (const TableEntry& e : table) {
        const QString decoded = fromAnsi(e.bytes);
        if (e.unit) {
            if (decoded != QString(QChar(e.unit))) wrong << hex(e.bytes) + QStringLiteral(" decodes to ") + hex(decoded.toUtf8());
            const QByteArray encoded = toAnsi(QString(QChar(e.unit)));
            // A character with two byte forms (four box-drawing lines) may take either back.
            if (fromAnsi(encoded) != QString(QChar(e.unit)) || (encodings.value(e.unit) == 1 && encoded != e.bytes))
                wrong << QStringLiteral("U+%1 encodes to ").arg(int(e.unit), 4, 16, QLatin1Char('0')) + hex(encoded);
        } else {
            // Undefined here; the user-defined area of the Windows code page reads as private use.
            const bool replaced = decoded.startsWith(QChar(0xFFFD));
            const bool privateUse = decoded.size() == 1 && decoded[0].unicode() >= 0xE000 && decoded[0].unicode() <= 0xF8FF;
            if (!replaced && !privateUse) wrong << hex(e.bytes) + QStringLiteral(" undefined, decodes to ") + hex(decoded.toUtf8());
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " differences, first: " << qPrintable(wrong.mid(0, 10).join(u"; "));
}

TEST(AnsiCodec, ReplacesEachBadSequenceAndKeepsWhatFollows)
{
    struct Case {
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {QByteArray("a\xA4", 2), QStringLiteral("a\uFFFD")},                   // cut at the end
        {QByteArray("\xA4 b", 3), QStringLiteral("\uFFFD b")},                 // lead byte before ASCII
        {QByteArray("\xFF\xA8\x74", 3), QStringLiteral("\uFFFD系")},          // no lead byte at all
        {QByteArray("\xA8\x74\x00x", 4), QStringLiteral("系") + QChar(0) + u'x'}, // NUL kept
    };
    for (const Case& c : cases) EXPECT_EQ(fromAnsi(c.bytes), c.text) << hex(c.bytes).toStdString();
    EXPECT_EQ(toAnsi(QStringLiteral("é\u00A7")), QByteArray("?\xA1\xB1")); // no best fit; § is A1 B1
    EXPECT_EQ(toAnsi(QString(QChar(0xD800)) + u'x'), QByteArray("?x"));     // a lone surrogate
}

TEST(SysText, TrimKeepsIdeographicSpace)
{
    // The control character \x01 is trimmed like a space, while U+3000 counts as content.
    EXPECT_EQ(sysTrim(u" \t\x01　x　\r\n"), QStringLiteral("　x　"));
    EXPECT_EQ(sysTrimLeft(u"  a "), QStringLiteral("a "));
    EXPECT_EQ(sysTrimRight(u"  a "), QStringLiteral("  a"));
    EXPECT_EQ(sysTrim(u"   "), QString());
}
