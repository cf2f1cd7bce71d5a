/*
 * Checks the built-in error catalog from two sides: the raw definition text and the answers of
 * ErrorCatalog built from it. Each row of the text holds a one-letter flag, a four-character code
 * and a message starting with a colon, so the tests cut rows at fixed positions and compare them
 * with the lookups. A change to the order, flags or widths of the rows shows up here first.
 */
#include "verify/ErrorCatalog.h"
#include "support/FakeSeams.h"

#include <gtest/gtest.h>

using namespace quillon;

namespace {

QStringList catalogLines()
{
    // The empty pieces after the final line break are dropped, so that the line count below is
    // exact.
    QStringList lines = errorCatalogDefinitionText().split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

TEST(ErrorCatalogTest, DefinitionTextHasItsFixedParts)
{
    const QStringList lines = catalogLines();
    // Nine comment lines, the record name, three field definitions, the marker line and 512 rows.
    // The first row is therefore at index 14, where the loops below start.
    ASSERT_EQ(lines.size(), 9 + 1 + 3 + 1 + 512);
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(lines[i].startsWith(QLatin1Char('#'))) << i;
    EXPECT_EQ(lines[9], QStringLiteral("[TORV_ERROR]"));
    EXPECT_EQ(lines[10], QStringLiteral("FATAL_ERROR,String,1,不可上傳之錯誤"));
    EXPECT_EQ(lines[11], QStringLiteral("R_01,String,4,錯誤代碼"));
    EXPECT_EQ(lines[12], QStringLiteral("R_02,String,900,錯誤資料內容"));
    EXPECT_EQ(lines[13], QStringLiteral("*下一行開始載入資料*"));
    for (int i = 14; i < lines.size(); ++i) {
        EXPECT_FALSE(lines[i].contains(QLatin1Char('|'))) << i;
        // The flag takes index 0 and the code indexes 1 to 4, so the message begins with its colon
        // at index 5.
        EXPECT_EQ(lines[i].mid(5, 1), QStringLiteral(":")) << i;
        // The longest message, colon included, is 622 characters, well inside the 900 declared for
        // R_02.
        EXPECT_LE(lines[i].size() - 5, 622) << i;
    }
}

TEST(ErrorCatalogTest, RowsComeInTheirOrderWithTheirFlags)
{
    const auto catalog = ErrorCatalog::embedded();
    EXPECT_EQ(catalog->count(), 512);
    EXPECT_EQ(catalog->srError().recordName(), QStringLiteral("TORV_ERROR"));

    const QStringList rows = catalogLines().mid(14);
    QStringList flaggedN;
    for (int i = 0; i < rows.size(); ++i) {
        const QString code = rows[i].mid(1, 4);
        // The first 68 rows have codes that start with a space and are all flagged Y. The space
        // belongs to the code, so " 001" and "0001" are different rows.
        if (i < 68) {
            EXPECT_TRUE(code.startsWith(QLatin1Char(' '))) << i;
            EXPECT_EQ(rows[i][0], QLatin1Char('Y')) << i;
        } else {
            EXPECT_FALSE(code.startsWith(QLatin1Char(' '))) << i;
        }
        if (rows[i][0] == QLatin1Char('N')) flaggedN << code;
        // Lookup by code must agree with the flag of every row. A repeated code with a different
        // flag would fail here, because the first row decides.
        EXPECT_EQ(catalog->isFatalErrorCode(code), rows[i][0] == QLatin1Char('Y')) << i;
    }
    EXPECT_EQ(rows[0].left(5), QStringLiteral("Y 001"));
    EXPECT_EQ(rows[67].left(5), QStringLiteral("Y C20"));
    EXPECT_EQ(rows[68].left(5), QStringLiteral("Y0001"));
    EXPECT_EQ(rows[511].left(5), QStringLiteral("Y1216"));
    EXPECT_EQ(flaggedN.join(QLatin1Char(' ')),
              QStringLiteral("0103 0105 0107 0122 0301 0302 0303 0304 0305 0306 0308 0309 0311 0312 0313 0314 0316 "
                             "0318 0410 0901 0911 1511 1512 1514 1515 1516 1517 AH02 1904 2101 2102 2103 2104"));
}

TEST(ErrorCatalogTest, ReportedMessagesAreExactAndPadded)
{
    const auto catalog = ErrorCatalog::embedded();
    // Messages as they read before padding. The first code needs its leading space to be found.
    const struct {
        QString code;
        QString message;
    } cases[] = {
        {QStringLiteral(" AQ1"),
         QStringLiteral(
             ":符合修正前生技新藥產業發展條例第7條、修正後生技醫藥產業發展條例第9條或第10條、中小企業發展條例第35條之1、"
             "產業創新條例第12條之1或第12條之2規定以技術或享有所有權之智慧財產權作價入股選擇緩課申報明細表")},
        {QStringLiteral("AQ03"),
         QStringLiteral(":租稅減免部分第Ａ２０頁技術或智慧財產權入股之專利權或專門技術項號名稱不得為零或空白。")},
        {QStringLiteral("AQ04"),
         QStringLiteral(
             ":租稅減免部分第Ａ２０頁本次技術或智慧財產權入股作價認股資料統一編號或身分證字號不得為空白(外國法人機構除外)。")},
        {QStringLiteral("AQ05"), QStringLiteral(":租稅減免部分第Ａ２０頁資料型態檢查不符。")},
    };
    for (const auto& c : cases) {
        const QString message = catalog->getErrorCodeMessage(c.code);
        // The message comes back at the full R_02 width, filled with spaces on the right, so
        // callers that show it get the trailing spaces too.
        EXPECT_EQ(message.size(), 900);
        EXPECT_EQ(message, c.message.leftJustified(900, QLatin1Char(' '))) << c.code.toStdString();
        EXPECT_TRUE(catalog->isFatalErrorCode(c.code));
    }
}

TEST(ErrorCatalogTest, CodesAreComparedExactly)
{
    // Neither letter case nor the leading space is adjusted: "aq03" does not find "AQ03", nor
    // "AQ1" the row " AQ1". An unknown or empty code counts as not fatal.
    const auto catalog = ErrorCatalog::embedded();
    EXPECT_FALSE(catalog->isFatalErrorCode(QStringLiteral("aq03")));
    EXPECT_FALSE(catalog->isFatalErrorCode(QStringLiteral("AQ1")));
    EXPECT_FALSE(catalog->isFatalErrorCode(QString()));
}

TEST(ErrorCatalogTest, AMissingCodeShowsTheErrorBox)
{
    test::FakeSeams seams;
    // An unknown code gives an empty string, not 900 spaces, so a caller can tell it from a found
    // message. The box goes to the seams passed in.
    const QString message = ErrorCatalog::embedded()->getErrorCodeMessage(QStringLiteral("ZZ99"), &seams);
    EXPECT_TRUE(message.isEmpty());
    ASSERT_EQ(seams.shown.size(), 1);
    EXPECT_EQ(seams.shown[0].kind, QStringLiteral("error"));
    EXPECT_EQ(seams.shown[0].text, QStringLiteral("找不錯誤代碼"));
    EXPECT_EQ(seams.shown[0].caption, QStringLiteral("系統異常例外"));
}

TEST(ErrorCatalogTest, TheFirstRowOfACodeDecides)
{
    // A small catalog with the same layout: record name, three fields, marker line, rows. Both
    // rows for XX01 are counted, but lookups use the first, whose lower-case y still means fatal.
    const ErrorCatalog catalog(QStringLiteral("[T]\nFATAL_ERROR,String,1,f\nR_01,String,4,c\nR_02,String,900,m\n*\n"
                                              "yXX01:first\nNXX01:second\n"));
    EXPECT_EQ(catalog.count(), 2);
    EXPECT_TRUE(catalog.isFatalErrorCode(QStringLiteral("XX01"))) << "the flag is upper-cased";
    EXPECT_TRUE(catalog.getErrorCodeMessage(QStringLiteral("XX01")).startsWith(QStringLiteral(":first ")));
}

} // namespace
