/*
 * Checks the printable error report that frameErrorList builds around a body of messages: ten
 * header lines, the body lines, then four footer lines, each ended by CR LF. The helpers for
 * splitting the body and for the version and date texts are tested separately. Columns are set by
 * counted spaces and full-width characters, so a changed width in the frame fails these tests.
 */
#include "verify/ErrorListText.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace quillon;

namespace {

// Year, BAN, file extension, version text and print date as they appear in the report. The year is
// given in ordinary digits but printed full-width in the headings.
const ErrorListFrame kFrame{QStringLiteral("114"), QStringLiteral("76397250"), QStringLiteral(".C01"),
                            QStringLiteral("115.00 1150415"), QStringLiteral("114/06/05")};

QStringList framedLines(const QString& framed)
{
    EXPECT_TRUE(framed.endsWith(QStringLiteral("\r\n")));
    QStringList lines = framed.split(QStringLiteral("\r\n"));
    // The text ends in CR LF, so the split leaves one empty piece at the end that is not a line.
    lines.removeLast(); // after the final CR LF
    return lines;
}

} // namespace

TEST(ErrorListText, FramesHeaderBodyAndFooterExactly)
{
    // The rule ends in a full-width space (U+3000), which is easy to lose when editing.
    const QString rule = QStringLiteral("  ") + QString(92, QLatin1Char('=')) + QChar(0x3000);
    const QStringList lines = framedLines(frameErrorList(QStringLiteral("a\r\nb\r\nc\r\n"), QStringLiteral("2"), 3, kFrame));
    // Ten header lines, three body lines and four footer lines.
    ASSERT_EQ(lines.size(), 17);
    EXPECT_EQ(lines[0], QString());
    EXPECT_EQ(lines[1], QStringLiteral("　") + QString(42, QLatin1Char(' '))
                            + QStringLiteral("１１４年度以技術或享有所有權之智慧財產權作價入股選擇緩課媒體申報審核異常清單"));
    EXPECT_EQ(lines[2], QStringLiteral("　") + QString(36, QLatin1Char(' ')) + QStringLiteral("【﹝二﹞資料內容錯誤】"));
    EXPECT_EQ(lines[3], QStringLiteral("　媒申檔案：76397250.C01") + QString(89, QLatin1Char(' '))
                            + QStringLiteral("版本：115.00 1150415"));
    EXPECT_EQ(lines[4], QStringLiteral("　　　　　　") + QString(63, QLatin1Char(' ')) + QStringLiteral("列印日期：114/06/05"));
    EXPECT_EQ(lines[5], QStringLiteral("  統一編號： 76397250"));
    EXPECT_EQ(lines[6], rule);
    EXPECT_EQ(lines[7], QStringLiteral("　錯誤代號　　錯誤原因"));
    EXPECT_EQ(lines[8], QStringLiteral("　　　　　　　檔案資料內容"));
    EXPECT_EQ(lines[9], rule);
    EXPECT_EQ(lines.mid(10, 3), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(lines[13], rule);
    // The total is the number passed in, not a count of body lines; the long-body test passes 1
    // with thousands of lines.
    EXPECT_EQ(lines[14], QString(14, QLatin1Char(' ')) + QStringLiteral("合計錯誤項目： 3"));
    EXPECT_EQ(lines[15], rule);
    EXPECT_EQ(lines[16], QString(10, QLatin1Char(' '))
                             + QStringLiteral("貴公司所申報之１１４年度以技術或享有所有權之智慧財產權作價入股選擇緩課媒體申報檔案"
                                              "，經審核結果發現上述錯誤，請釐正之後，再重新執行本項審核系統。"));
}

TEST(ErrorListText, KindSelectsHeadingAndEmptyBodyKeepsTheFrame)
{
    struct Case {
        const char* kind;
        const char* heading;
    };
    // Only "1" selects the format heading. Any other kind, such as "x", gets the content heading.
    const Case cases[] = {{"1", "【﹝一﹞資料格式錯誤】"}, {"2", "【﹝二﹞資料內容錯誤】"}, {"x", "【﹝二﹞資料內容錯誤】"}};
    for (const auto& c : cases) {
        const QStringList lines = framedLines(frameErrorList(QString(), QString::fromUtf8(c.kind), 0, kFrame));
        ASSERT_EQ(lines.size(), 14) << c.kind;
        EXPECT_TRUE(lines[2].endsWith(QString::fromUtf8(c.heading))) << c.kind;
        // With no body, the rule that closes the header at index 9 is followed directly by the one
        // that opens the footer.
        EXPECT_EQ(lines[9], lines[10]) << "no body lines between the rules";
        EXPECT_TRUE(lines[11].endsWith(QStringLiteral("合計錯誤項目： 0")));
    }
}

TEST(ErrorListText, BodySplitsAtEveryHardBreak)
{
    // CR LF is one break, while a lone CR or LF is a break too. Two breaks in a row therefore keep
    // an empty line between them.
    EXPECT_EQ(errorListBodyLines(QStringLiteral("a\r\n\r\nb\rc\nd")), (QStringList{"a", "", "b", "c", "d"}));
    // A break at the start gives an empty first line, but one at the end adds no line after it.
    EXPECT_EQ(errorListBodyLines(QStringLiteral("\r\nx\r\n")), (QStringList{"", "x"}));
    EXPECT_TRUE(errorListBodyLines(QString()).isEmpty());
}

TEST(ErrorListText, VersionAndDateTexts)
{
    // The minor number is padded to two digits and the build to four: 0 becomes 00 and 415 becomes
    // 0415, which follows release 115 directly.
    EXPECT_EQ(errorListVersionText(115, 0, 115, 415), QStringLiteral("115.00 1150415"));
    // The date is cut into a three-digit year, month and day.
    EXPECT_EQ(errorListPrintDate(QStringLiteral("1140605")), QStringLiteral("114/06/05"));
}

TEST(ErrorListText, LongBodiesFrameAsTheirLinesJoined)
{
    // Bodies past the size of the pieces they are framed in, with every kind of break at
    // and around the cuts, against the lines joined one by one.
    QRandomGenerator random(11);
    for (int round = 0; round < 40; ++round) {
        QString body;
        const qsizetype size = 60000 + random.bounded(140000);
        while (body.size() < size) {
            // Each entry holds at most two units and the terminating zero that fromUtf16 needs. A
            // CR piece followed by an LF piece also forms a CR LF, so pairs arise across pieces as
            // well.
            static const char16_t pieces[][3] = {u"\r\n", u"\r", u"\n", u"\n\r", u"ab", u"中", u" "};
            body += QString::fromUtf16(pieces[random.bounded(7)]);
        }
        // Makes sure that some bodies end in text without a final break, which must still come out
        // as a full line.
        if (random.bounded(2)) body += QStringLiteral("end");
        QString joined;
        for (const QString& line : errorListBodyLines(body)) joined += line + QStringLiteral("\r\n");
        // The body goes after the frame's tenth line.
        const QString empty = frameErrorList(QString(), QStringLiteral("2"), 1, kFrame);
        qsizetype at = 0;
        // Each step moves past one CR LF, so after ten steps the position is the start of the
        // body.
        for (int line = 0; line < 10; ++line) at = empty.indexOf(QStringLiteral("\r\n"), at) + 2;
        ASSERT_EQ(frameErrorList(body, QStringLiteral("2"), 1, kFrame), empty.left(at) + joined + empty.mid(at)) << round;
    }
}
