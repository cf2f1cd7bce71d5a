/*
 * Checks the conversion to and from code page 950 and the trimming of blanks at the ends of a
 * text.
 */
#include "platform/AnsiCodec.h"
#include "platform/SysText.h"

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

TEST(SysText, TrimKeepsIdeographicSpace)
{
    // The control character \x01 is trimmed like a space, while U+3000 counts as content.
    EXPECT_EQ(sysTrim(u" \t\x01　x　\r\n"), QStringLiteral("　x　"));
    EXPECT_EQ(sysTrimLeft(u"  a "), QStringLiteral("a "));
    EXPECT_EQ(sysTrimRight(u"  a "), QStringLiteral("  a"));
    EXPECT_EQ(sysTrim(u"   "), QString());
}
