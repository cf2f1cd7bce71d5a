// The error-list report and its export as "<BAN>-錯誤清單.pdf".
#include "reports/ErrorListReport.h"
#include "reports/ReportEngine.h"
#include "reports/ViewerNotice.h"

#include "PdfClients.h"
#include "ReportTestSupport.h"

#include "environment/FolderLayout.h"
#include "support/TestFiles.h"
#include "verify/ErrorListText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillon;

namespace {

// A content-error list as the error dialog holds it, `blocks` errors long.
QStringList dialogLines(int blocks)
{
    QString body;
    // Numbers run from 1 and the second arg fills all three %2 marks, while the code cycles
    // through 00 to 09: error 12 reads AQ02 but keeps 12 in its other places. Each error takes two
    // lines.
    for (int i = 1; i <= blocks; ++i)
        body += QStringLiteral(" 《AQ%1》 第%2筆 技術或智慧財產權之作價金額不得小於零，請查明後更正。\r\n"
                               "　　　　　　　12345678|01|%2|114|專利權|發明專利第%2號|1000000\r\n")
                    .arg(i % 10, 2, 10, QLatin1Char('0'))
                    .arg(i);
    const ErrorListFrame frame{QStringLiteral("114"), QStringLiteral("12345678"), QStringLiteral(".C01"),
                               QStringLiteral("115.00 1150415"), QStringLiteral("114/06/05")};
    return errorListBodyLines(frameErrorList(body, QStringLiteral("2"), blocks, frame));
}

using ErrorListExport = test::ExportFixture;

} // namespace

TEST_F(ErrorListExport, ReportSettings)
{
    ErrorListReport report;
    EXPECT_EQ(report.title, QStringLiteral("審核異常清單"));
    EXPECT_EQ(report.paperSize, QStringLiteral("A4"));
    EXPECT_EQ(report.orientation, QPageLayout::Portrait);
    for (double margin : {report.leftMargin, report.topMargin, report.rightMargin, report.bottomMargin}) EXPECT_EQ(margin, 10.0);
    EXPECT_EQ(report.listText().fontName, QStringLiteral("標楷體"));
    EXPECT_EQ(report.listText().fontSize, 10.0);
    // A4 is 210 mm wide, so the two 10 mm side margins leave 190 mm for the text.
    EXPECT_DOUBLE_EQ(report.listText().geometry.width(), 190.0);
}

TEST_F(ErrorListExport, AThreePageListIsWrittenUnderErrLstAndOpened)
{
    // At two lines an error this is 170 lines before the frame is added. The page count expected
    // below depends on font size, line height and margins, so changing any of them may need
    // another number here.
    const QStringList lines = dialogLines(85);
    ASSERT_TRUE(printErrLst(lines, QStringLiteral("12345678"), dir.path(), QStringLiteral("114"), env));
    const QString pdf = dir.filePath(QStringLiteral("ErrLst/114/12345678-錯誤清單.pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    // Comparing the whole list also proves that the file was opened just once.
    EXPECT_EQ(fake.opened, QList<QString>{pdf});
    EXPECT_EQ(test::pdfPageCount(pdf), 3);
    // 210 x 297 mm is 595.28 x 841.89 points, rounded to whole points by the reader.
    EXPECT_EQ(test::pdfPageSizes(pdf), QStringList(3, QStringLiteral("595 x 842")));
    // No password is passed, so reading the facts also shows that the list opens without one
    // although it is encrypted.
    const QString enc = test::pdfEncryption(pdf);
    EXPECT_TRUE(enc.contains(QStringLiteral("R = 6"))) << enc.toStdString();
    EXPECT_TRUE(enc.contains(QStringLiteral("extract for any purpose: not allowed")));
    // The name is appended without a separator, so workingFolder has to end with one for this to
    // look inside it.
    EXPECT_FALSE(QFileInfo::exists(env.workingFolder + QStringLiteral("c01PDF")));
    test::keepForLooking(pdf, QStringLiteral("error-list.pdf"));
}

TEST_F(ErrorListExport, ProgressCountsThePagesAndCancelLeavesNothing)
{
    const QString pdf = dir.filePath(QStringLiteral("ErrLst/114/12345678-錯誤清單.pdf"));
    QList<std::pair<int, int>> seen;
    // Returning true lets the export go on; false cancels it.
    env.progress = [&](int done, int total) {
        seen.append({done, total});
        return true;
    };
    ASSERT_TRUE(printErrLst(dialogLines(85), QStringLiteral("12345678"), dir.path(), QStringLiteral("114"), env));
    // One call comes before the first page and one after each page, so three pages give four
    // calls.
    EXPECT_EQ(seen, (QList<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    const QByteArray old = test::readBytes(pdf);

    // Cancelled after the first page: no new file, the old one stays, no page left behind.
    fake.opened.clear();
    env.progress = [](int done, int) { return done < 1; };
    // The list is twice as long as the first one, so a file written despite the cancel would
    // differ from the old bytes.
    EXPECT_FALSE(printErrLst(dialogLines(170), QStringLiteral("12345678"), dir.path(), QStringLiteral("114"), env));
    EXPECT_EQ(test::readBytes(pdf), old);
    EXPECT_TRUE(fake.opened.isEmpty());
    // A folder that does not exist lists as empty too, so this holds whether the folder itself is
    // removed or just its pages.
    EXPECT_TRUE(QDir(env.workingFolder + QStringLiteral("c01PDF"))
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
    // With the old file gone, a second cancelled run shows that no partial file appears where
    // there was none to keep.
    QFile::remove(pdf);
    EXPECT_FALSE(printErrLst(dialogLines(170), QStringLiteral("12345678"), dir.path(), QStringLiteral("114"), env));
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(ErrorListExport, APdfNoViewerOpensIsNamedInANotice)
{
    fake.shellSucceeds = false;
    // A viewer that fails to start does not make the export fail: the result is still true and the
    // user gets a notice.
    ASSERT_TRUE(printErrLst(dialogLines(1), QStringLiteral("12345678"), dir.path(), QStringLiteral("114"), env));
    const QString pdf = dir.filePath(QStringLiteral("ErrLst/114/12345678-錯誤清單.pdf"));
    EXPECT_TRUE(QFileInfo::exists(pdf));
    const auto infos = fake.shownOf(QStringLiteral("info"));
    ASSERT_EQ(infos.size(), 1);
    // The path as the system writes it (backslashes on Windows).
    EXPECT_EQ(infos[0].text, QStringLiteral("無法自動開啟以下這個檔案:\n") + QDir::toNativeSeparators(pdf)
                                 + QStringLiteral("\n請自行以檢視程式開啟。"));
}

TEST_F(ErrorListExport, TheOutputFolderComesFromTheSettingsStore)
{
    fake.store.insert(kSystemRegistryKey + QStringLiteral("\\VUploadPath"), dir.filePath(QStringLiteral("UpLoad")));
    auto seams = fake.seams();
    // The working folder of the layout in force; keep it inside the temporary folder.
    setProgramFolder(dir.filePath(QStringLiteral("base/prog")));
    // EXPECT and not ASSERT: an ASSERT would leave the test at once and skip resetProgramFolder,
    // so later tests would run with a program folder inside this test's temporary one.
    EXPECT_TRUE(printErrLst(dialogLines(1), QStringLiteral("87654321"), seams));
    resetProgramFolder();
    // The lines carry 12345678, so the name shows that the BAN comes from the argument and not
    // from the text.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("UpLoad/ErrLst/114/87654321-錯誤清單.pdf"))));
}

TEST_F(ErrorListExport, ABanCannotLeadOutOfTheFolder)
{
    // The slash becomes an underscore and the dots stay, which makes one plain file name. Kept as
    // it is, "../x" would put the file in ErrLst, one level above 114.
    ASSERT_TRUE(printErrLst(dialogLines(1), QStringLiteral("../x"), dir.path(), QStringLiteral("114"), env));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("ErrLst/114/.._x-錯誤清單.pdf"))));
}
