// The protected PDF export, checked with real readers (qpdf, poppler).
#include "reports/PdfExport.h"
#include "reports/ErrorListReport.h"
#include "reports/ReportEngine.h"

#include "PdfClients.h"
#include "ReportTestSupport.h"

#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillon;

namespace {

// An error-list report of `pages` pages.
ReportPageStore listOfPages(int pages)
{
    // Tries 1, 21, 41 and so on lines until the page count fits. The step has to stay below the
    // number of lines on a page, or a count could be skipped: with 50 lines a page, 41 lines give
    // one page and 61 give two.
    for (int lines = 1;; lines += 20) {
        ErrorListReport report;
        QStringList text;
        for (int i = 1; i <= lines; ++i) text << QStringLiteral("第%1行 錯誤清單").arg(i);
        report.setErrData(text);
        ReportPageStore store = report.prepare();
        if (store.pageCount() == pages) return store;
        // ASSERT cannot be used in a function that returns a value, so overshooting is recorded as
        // a failure and the oversized store is returned on the next line, which also ends the
        // loop.
        if (store.pageCount() > pages) ADD_FAILURE() << "no report of " << pages << " pages";
        if (store.pageCount() > pages) return store;
    }
}

class PdfExport : public test::ExportFixture {
protected:
    QString target() const { return dir.filePath(QStringLiteral("out.pdf")); }
};

} // namespace

TEST_F(PdfExport, TwoReportsMakeOneProtectedPdfThatOpensOnlyWithThePassword)
{
    // Different lengths, 2 and 3, so that the total of 5 can only come from both reports. The
    // export takes their addresses, so both are kept in named variables.
    const ReportPageStore first = listOfPages(2), second = listOfPages(3);
    // The flag after the password asks for the finished file to be opened; the tests that pass
    // false expect no opened file.
    ASSERT_TRUE(exportReportsToPdf({&first, &second}, target(), QStringLiteral("password"), true, env));

    EXPECT_FALSE(QFileInfo::exists(imageFolder()));
    EXPECT_EQ(fake.opened, QList<QString>{target()});

    // A missing or broken file would also give -1, so this and the next check mean something only
    // together with the 5 pages read with the right password.
    EXPECT_EQ(test::pdfPageCount(target()), -1) << "opens without the password";
    EXPECT_EQ(test::pdfPageCount(target(), QStringLiteral("wrong")), -1);
    EXPECT_EQ(test::pdfPageCount(target(), QStringLiteral("password")), 5);
    EXPECT_EQ(test::pdfPageSizes(target(), QStringLiteral("password")), QStringList(5, QStringLiteral("595 x 842")));

    // (Accessibility extraction cannot be refused at revision 6: the permission bit is
    // deprecated and always set.)
    const QString enc = test::pdfEncryption(target(), QStringLiteral("password"));
    // The phrases must match qpdf's output to the letter. On Windows pdfEncryption builds the same
    // wording itself, so a phrase changed here has to exist in both branches.
    for (const char* line :
         {"R = 6", "print low resolution: allowed", "print high resolution: allowed", "extract for any purpose: not allowed",
          "modify anything: not allowed", "modify annotations: not allowed", "modify forms: not allowed",
          "modify document assembly: not allowed", "stream encryption method: AESv3", "string encryption method: AESv3"})
        EXPECT_TRUE(enc.contains(QString::fromUtf8(line))) << line << "\n" << enc.toStdString();

    // Every page is one picture at three times the screen size of A4 (794 x 1123).
    EXPECT_EQ(test::pdfImageSizes(target(), QStringLiteral("password")), QStringList(5, QStringLiteral("2382 x 3369")));

    // poppler renders every page.
    for (int page = 1; page <= 5; ++page)
        test::expectPageLook(target(), page, QStringLiteral("password"), {.dpi = 20, .minInk = 6});
}

TEST_F(PdfExport, EmptyPasswordOpensFreelyButKeepsThePermissions)
{
    const ReportPageStore pages = listOfPages(1);
    // An empty password still encrypts the file: it can be read without one, but revision 6 and
    // the refused extraction remain.
    ASSERT_TRUE(exportReportToPdf(pages, target(), QString(), false, env));
    EXPECT_TRUE(fake.opened.isEmpty());
    EXPECT_EQ(test::pdfPageCount(target()), 1);
    const QString enc = test::pdfEncryption(target());
    EXPECT_TRUE(enc.contains(QStringLiteral("R = 6"))) << enc.toStdString();
    EXPECT_TRUE(enc.contains(QStringLiteral("extract for any purpose: not allowed")));
    EXPECT_TRUE(enc.contains(QStringLiteral("print high resolution: allowed")));
}

TEST_F(PdfExport, ThePictureFillsThePage)
{
    Report report;
    // The frame fills what 10 mm margins leave of A4: 190 x 277 mm. At 72 dpi a pixel is a point,
    // so its edges at 10, 200 and 287 mm fall near 28.3, 566.9 and 813.5. Rounding can move a line
    // by a pixel, which is why each edge below accepts three neighbouring pixels.
    report.addBand("b", BandKind::Title, 277).addShape("frame", {0, 0, 190, 277}, ShapeKind::Rectangle, 2);
    const ReportPageStore pages = report.prepare();
    ASSERT_TRUE(exportReportToPdf(pages, target(), QString(), false, env));
    // The frame lies 10 mm (28 points) inside every edge of the paper.
    test::expectPageLook(target(), 1, QString(),
                         {.dpi = 72,
                          .size = QSize(595, 842),
                          .dark = {{{29, 421}, {28, 421}, {30, 421}},
                                   {{566, 421}, {565, 421}, {567, 421}},
                                   {{297, 29}, {297, 28}, {297, 30}},
                                   {{297, 813}, {297, 812}, {297, 814}}},
                          .light = {{10, 10}, {297, 421}}});
}

TEST_F(PdfExport, LandscapeReportsGetLandscapePages)
{
    Report report;
    report.orientation = QPageLayout::Landscape;
    report.addBand("b", BandKind::Title, 20).addLabel("l", {0, 0, 0, 0}, QStringLiteral("橫"));
    // The portrait report follows the landscape one to show that each keeps its own page size and
    // that the first does not set the size for the whole file.
    const ReportPageStore wide = report.prepare(), tall = listOfPages(1);
    ASSERT_TRUE(exportReportsToPdf({&wide, &tall}, target(), QString(), false, env));
    EXPECT_EQ(test::pdfPageSizes(target()), (QStringList{"842 x 595", "595 x 842"}));
}

TEST_F(PdfExport, ALockedTargetIsAskedAboutUntilTheUserCancels)
{
    // A folder in the target's place cannot be deleted like a file.
    ASSERT_TRUE(QDir().mkpath(target() + QStringLiteral("/inside")));
    // Answers are used up in order: OK makes the export try the deletion again, which fails again,
    // and Cancel then ends it. That gives the two questions counted below.
    fake.okCancelAnswers = {true, false};
    const ReportPageStore pages = listOfPages(1);
    // Cancelling is reported as false and not as an exception, and the viewer stays closed
    // although opening was asked for.
    EXPECT_FALSE(exportReportToPdf(pages, target(), QString(), true, env));
    const auto asked = fake.shownOf(QStringLiteral("okcancel"));
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].text, QStringLiteral("無法存取以下這個檔案:\n") + QDir::toNativeSeparators(target())
                                 + QStringLiteral("\n提醒您！請先關閉前次開啟的PDF檔，關閉後再點選ok鍵，以利繼續作業。"));
    EXPECT_TRUE(fake.opened.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(imageFolder()));
}

TEST_F(PdfExport, AnOlderFileIsReplaced)
{
    // The temporary QFile creates an empty file and closes it at the end of the statement. A
    // handle still open could block the deletion on Windows and bring up the question.
    ASSERT_TRUE(QFile(target()).open(QIODevice::WriteOnly));
    const ReportPageStore pages = listOfPages(1);
    ASSERT_TRUE(exportReportToPdf(pages, target(), QString(), false, env));
    // The empty file would read as -1, so one page proves that it was replaced.
    EXPECT_EQ(test::pdfPageCount(target()), 1);
    EXPECT_TRUE(fake.shownOf(QStringLiteral("okcancel")).isEmpty());
}

TEST_F(PdfExport, AWriterFailureIsRaisedWithItsPrefixAndTheImagesAreRemoved)
{
    const ReportPageStore pages = listOfPages(1);
    // The folder "missing" is not created beforehand, so the writer cannot create its file there.
    // The local name hides the fixture's target() in this test.
    const QString target = dir.filePath(QStringLiteral("missing/out.pdf"));
    try {
        exportReportToPdf(pages, target, QString(), true, env);
        // Reached only when nothing was thrown; FAIL leaves the test, so the checks after the try
        // block run only once the error was caught.
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("產製PDF失敗:"))) << e.what();
    }
    // The page images have to go on the error path too, not just after a finished or cancelled
    // export.
    EXPECT_FALSE(QFileInfo::exists(imageFolder()));
    EXPECT_TRUE(fake.opened.isEmpty());
}
