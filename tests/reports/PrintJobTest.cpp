// The print dialog's work without its window: loading, counting cases, the three requests and
// their outputs, driven through scripted seams.
#include "reports/PrintJob.h"

#include "platform/Error.h"

#include "FormsTestSupport.h"
#include "environment/FolderLayout.h"
#include "reports/TaxOffice.h"
#include "support/FakeSeams.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::test;

namespace {

// Registered during static initialisation, so it is in place before the tests run. googletest
// takes ownership of the object, which is why nothing here deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new FontsEnvironment);

// Writes each call down as one line of text, in order, so a test can compare the whole
// conversation with the output at once. Nothing is shown or printed.
class FakeOutput final : public ReportOutput {
public:
    std::deque<bool> printerAnswers;
    QStringList calls;
    bool choosePrinter() override
    {
        calls.append("choose");
        // An empty queue answers as a printer dialog that was not confirmed. A test that expects
        // printing has to queue a true first, and each answer serves one question.
        if (printerAnswers.empty()) return false;
        const bool a = printerAnswers.front();
        printerAnswers.pop_front();
        return a;
    }
    void preview(const ReportPageStore& pages, const QString& title) override
    {
        calls.append(QStringLiteral("preview %1 %2").arg(title).arg(pages.pageCount()));
    }
    void print(const ReportPageStore& pages, int copies, const QString& title) override
    {
        calls.append(QStringLiteral("print %1 %2 x%3").arg(title).arg(pages.pageCount()).arg(copies));
    }
};

QString samples(const char* relative)
{
    // When QUILLON_SOURCE_DIR is not set, the path starts at /samples. The copy in SetUp then
    // fails and stops the test before its body.
    return qEnvironmentVariable("QUILLON_SOURCE_DIR") + "/samples/" + relative;
}

// Gives each test a loaded-ready job in its own temporary folder: an upload path in the fake
// registry, one printer, a tax office table and a private copy of the clean sample. No filing is
// opened yet; a test does that itself with openFileBtnClick.
class PrintJobTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakeSeams fake;
    FilingModule data;
    FakeOutput output;
    // Declared after fake, data and output, from which it is built, so it is destroyed before
    // them.
    std::unique_ptr<PrintJob> job;
    QString upload, csv, filing;

    void SetUp() override
    {
        setProgramFolder(dir.filePath("P/E"));
        // The closing slash matters, because folder() appends "PDF/114/C01/" to this text without
        // adding one.
        upload = dir.filePath("out") + "/";
        fake.writeString(kSystemRegistryKey, "VUploadPath", upload);
        fake.printers = {"Office Laser"};
        csv = dir.filePath("TmpTaxAdd.dat");
        // A fatal failure in SetUp skips the test body, while TearDown still runs and resets the
        // program folder.
        ASSERT_TRUE(writeBytes(csv, kTaxOffices));
        filing = dir.filePath("76397250.C01");
        // The tests work on a copy because one of them rewrites the filing; the sample itself must
        // stay as it is for the others.
        ASSERT_TRUE(QFile::copy(samples("clean/76397250.C01"), filing));
        job = std::make_unique<PrintJob>(fake.seams(), data, &output);
        job->pdfEnvironment.workingFolder = dir.filePath("work") + "/";
        job->taxOfficeLookup = plainTaxOfficeLookup(csv);
        job->formShow();
    }
    void TearDown() override { resetProgramFolder(); }

    QString folder() const { return upload + "PDF/114/C01/"; }
    // True only when all three are enabled; false says that at least one of them is not.
    bool buttons() const { return job->btn8Enabled() && job->btn9Enabled() && job->allPrintBtnEnabled(); }
    // Lists plain files only. A folder that does not exist gives an empty list too.
    QStringList workingFiles() const { return QDir(folders().runTempFolder()).entryList(QDir::Files); }
};

} // namespace

TEST(CountCasesTest, CountsFromTheFirstCardAndCutsTheCopy)
{
    QTemporaryDir dir;
    struct Case {
        QByteArray text;
        int count;
        QByteArray kept;
    } cases[] = {
        // The first card numbered 0000001 on the second of ten lines.
        {"H|A000000|x\r\nB|0000001|1\r\nB|0000002|1\r\nB|0000003|2\r\nB|0000004|2\r\nB|0000005|2\r\n"
         "B|0000006|2\r\nB|0000007|2\r\nB|0000008|2\r\nB|0000009|2\r\n",
         9, "H|A000000|x\r\nB|0000001|1\r\n"},
        {"fixed width line one\r\nline two\nline three", 3, "fixed width line one\r\nline two\r\nline three\r\n"},
        {"a|0000002|1\r\nb|0000003|1\r\n", 2, "a|0000002|1\r\nb|0000003|1\r\n"},
        {"a|0000001\r\n", 1, "a|0000001\r\n"}, // the last field of a line counts as the second
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        // The same name is used for each case, so each write replaces what the previous call left
        // in the file.
        const QString file = dir.filePath("ORVC42");
        ASSERT_TRUE(writeBytes(file, c.text));
        EXPECT_EQ(PrintJob::countCases(file, "0000001"), c.count) << c.text.constData();
        EXPECT_EQ(readBytes(file), c.kept);
        // No side file of this name may stay behind next to the rewritten one.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("ORVC42.cpp")));
    }
}

// The case count and the loaded rows differ on purpose: all four cards are counted, but only the
// first one is loaded.
TEST_F(PrintJobTest, LoadingTakesTheBanFromTheNameAndLeavesNoWorkingCopy)
{
    EXPECT_FALSE(buttons());
    // The queued answer feeds the call without an argument, which asks through the open dialog.
    // The later call with a path succeeds with no answer queued.
    fake.openAnswers.push_back(filing);
    EXPECT_TRUE(job->openFileBtnClick());
    ASSERT_EQ(fake.openRequests.size(), 1);
    EXPECT_EQ(fake.openRequests[0].filter, "*.C01|*.C01|*.*|*.*");
    EXPECT_EQ(job->ban, "76397250");
    EXPECT_EQ(job->caseCount, 4); // the clean sample: header, then four cards from 0000001
    EXPECT_TRUE(buttons());
    EXPECT_EQ(data.srPageAQ0().count(), 1);
    EXPECT_EQ(data.srPageAQ1().count(), 1); // the copy was cut after the first card
    EXPECT_TRUE(workingFiles().isEmpty());
    EXPECT_TRUE(fake.shownOf("van").isEmpty());

    // A name without an extension must give the same ban as one with it.
    const QString bare = dir.filePath("76397250");
    ASSERT_TRUE(QFile::copy(filing, bare));
    EXPECT_TRUE(job->openFileBtnClick(bare));
    EXPECT_EQ(job->ban, "76397250");

    // Cancelling the open dialog leaves the buttons disabled.
    EXPECT_FALSE(job->openFileBtnClick());
    // The load just before had enabled the buttons, so this shows that a cancelled open takes them
    // away again.
    EXPECT_FALSE(buttons());
}

TEST_F(PrintJobTest, AFileTheVerificationWouldRefuseStillLoadsItsCards)
{
    // Another year and a line of another company: the verification stops at either, the print
    // dialog loads the cards all the same and shows nothing of it.
    QByteArray bytes = readBytes(filing);
    // replace() changes nothing when the text is not found, so this step relies on the sample
    // having a line that ends in exactly these fields.
    bytes.replace("|113|1|114\r\n", "|113|1|113\r\n");
    bytes.append("12345675|0000009|2|01|x|A123456789|0|1|1|1|1|1|0|1||||\r\n");
    ASSERT_TRUE(writeBytes(filing, bytes));
    EXPECT_TRUE(job->openFileBtnClick(filing));
    EXPECT_EQ(data.srPageAQ0().count(), 1);
    // The foreign line was appended at the end, behind the first card, so it falls to the cut and
    // one row remains.
    EXPECT_EQ(data.srPageAQ1().count(), 1);
    EXPECT_TRUE(fake.shownOf("errorlist").isEmpty());
    EXPECT_TRUE(fake.shownOf("info").isEmpty());
    EXPECT_TRUE(buttons());
}

// Three attempts on the same file: prompt cancelled, wrong answer, right answer. Only the last one
// enables the buttons.
TEST_F(PrintJobTest, SealedFilesAskForTheVan)
{
    const QString sealed = samples("sealed-aes/76397250.C01");
    EXPECT_FALSE(job->openFileBtnClick(sealed)); // prompt cancelled
    EXPECT_EQ(fake.shownOf("van").size(), 1);
    EXPECT_FALSE(buttons());

    fake.vanAnswers.push_back(QString("111111111"));
    EXPECT_FALSE(job->openFileBtnClick(sealed));
    // The count covers both attempts so far, so the cancelled prompt raised no error of its own.
    EXPECT_EQ(fake.shownOf("app-error").size(), 1); // the container's error reaches the error display
    EXPECT_FALSE(buttons());

    fake.vanAnswers.push_back(QString("987654321"));
    EXPECT_TRUE(job->openFileBtnClick(sealed));
    EXPECT_TRUE(buttons());
    EXPECT_EQ(data.srPageAQ0().count(), 1);
    EXPECT_TRUE(workingFiles().isEmpty());
}

// Copies belong to the printer and the password to the PDF, so a preview shows neither group.
TEST_F(PrintJobTest, GroupVisibilityFollowsTheOutput)
{
    const struct {
        OutputKind prnType;
        bool copies, password;
    } cases[] = {{OutputKind::Pdf, false, true}, {OutputKind::Preview, false, false}, {OutputKind::Printer, true, false}};
    for (const auto& c : cases) {
        job->options.prnType = c.prnType;
        EXPECT_EQ(job->copiesVisible(), c.copies) << int(c.prnType);
        EXPECT_EQ(job->passwordVisible(), c.password) << int(c.prnType);
    }
}

// prnType stays at its default here, which is the PDF output that the single-report test also
// relies on.
TEST_F(PrintJobTest, NoPrinterStopsEvenAPdfRequest)
{
    ASSERT_TRUE(job->openFileBtnClick(filing));
    fake.printers.clear();
    job->printLabel();
    const auto errors = fake.shownOf("error");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].text, "【您的電腦目前沒有任何印表機之作業環境，無法執行列印作業】");
    EXPECT_EQ(errors[0].caption, "系統異常例外");
    // Not even the output folder exists, so the request stopped before it prepared anything on
    // disk.
    EXPECT_FALSE(QDir(folder()).exists());
}

TEST_F(PrintJobTest, SingleReportsAsPdfAndThePasswordQuestion)
{
    ASSERT_TRUE(job->openFileBtnClick(filing));
    job->printLabel();
    const QString label = folder() + "114-76397250-C01-媒體外標籤.pdf";
    EXPECT_TRUE(QFileInfo::exists(label));
    // The finished PDF is handed to the shell exactly once.
    EXPECT_EQ(fake.opened, QList<QString>({label}));
    EXPECT_TRUE(fake.shownOf("pdf-password").isEmpty()); // 不加密: nothing asked

    job->options.pdfPassWd = 0; // 加密
    job->printDeliveryForm();   // the password dialog is cancelled
    const QString form = folder() + "114-76397250-C01-媒體檔案遞送單.pdf";
    EXPECT_EQ(fake.shownOf("pdf-password").size(), 1);
    // Cancelling the password dialog gives up the request; no unencrypted file is written in its
    // place.
    EXPECT_FALSE(QFileInfo::exists(form));

    fake.pdfPasswordAnswers.push_back(QString("secret"));
    job->printDeliveryForm();
    EXPECT_TRUE(QFileInfo::exists(form));
    // pdfPageCount is called without a password, and -1 is its answer for a file it could not
    // open.
    EXPECT_EQ(pdfPageCount(form), -1) << "opens only with the password";
    EXPECT_TRUE(buttons());
    EXPECT_TRUE(fake.shownOf("app-error").isEmpty());
}

TEST_F(PrintJobTest, AllWritesOneCombinedPdf)
{
    ASSERT_TRUE(job->openFileBtnClick(filing));
    job->printAll();
    const QString all = folder() + "114-76397250-C01-全部報表.pdf";
    ASSERT_TRUE(QFileInfo::exists(all));
    EXPECT_EQ(pdfPageCount(all), 2);
    // The combined file is alone in the folder, so the single reports leave no PDFs of their own
    // beside it. Its two pages are one label and one delivery form.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList({"114-76397250-C01-全部報表.pdf"}));
    EXPECT_EQ(job->writtenFiles(), QStringList({all}));
}

TEST_F(PrintJobTest, LockedFileLoopAsksUntilCancelled)
{
    ASSERT_TRUE(job->openFileBtnClick(filing));
    // A folder of the target's name cannot be deleted as a file: the old PDF stays "open".
    const QString label = folder() + "114-76397250-C01-媒體外標籤.pdf";
    ASSERT_TRUE(QDir().mkpath(label));
    // True tries again and false gives up. The folder still blocks the second try, so two answers
    // make exactly two questions.
    fake.okCancelAnswers = {true, false};
    job->printLabel();
    const auto asked = fake.shownOf("okcancel");
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].text,
              "無法存取以下這個檔案:\n" + QDir::toNativeSeparators(label) + "\n提醒您！請先關閉前次開啟的PDF檔，關閉後再點選[確定]鍵，以利繼續作業。");
    EXPECT_EQ(asked[0].caption, "系統提示訊息");
    EXPECT_TRUE(fake.opened.isEmpty());
    EXPECT_TRUE(job->btn8Enabled());
}

TEST_F(PrintJobTest, AnUnreadableTaxOfficeTableIsSaidAndTheFormStillPrints)
{
    ASSERT_TRUE(job->openFileBtnClick(filing));
    job->taxOfficeLookup = [](const QString&, bool) -> QString { throw Error("TaxAdd.dat missing"); };
    job->printDeliveryForm();
    EXPECT_EQ(pdfPageCount(folder() + "114-76397250-C01-媒體檔案遞送單.pdf"), 1);
    const auto errors = fake.shownOf("error");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].text, kTaxOfficeUnreadable);
    // The failed lookup costs only this caption; the rest of the form is printed without it.
    EXPECT_TRUE(job->deliveryReport()->taxOfficeLabel().caption.isEmpty());
    EXPECT_TRUE(job->btn9Enabled());

    // "All" writes both forms, and says it again.
    job->printAll();
    EXPECT_EQ(pdfPageCount(folder() + "114-76397250-C01-全部報表.pdf"), 2);
    // The fake keeps all messages of the test: one from the single form and one from "All" make
    // two.
    EXPECT_EQ(fake.shownOf("error").size(), 2);
}

TEST_F(PrintJobTest, PreviewAndPrinterOutputs)
{
    ASSERT_TRUE(job->openFileBtnClick(filing));
    job->options.prnType = OutputKind::Preview;
    job->printLabel();
    EXPECT_EQ(output.calls, QStringList({"preview 媒體外標籤 1"}));
    EXPECT_EQ(job->labelReport(), nullptr) << "freed after a preview";

    output.calls.clear();
    job->options.prnType = OutputKind::Printer;
    // Counts from zero: the value 1 appears as x2 in the calls below.
    job->options.prnPage = 1;
    job->printDeliveryForm(); // printer dialog not confirmed
    EXPECT_EQ(output.calls, QStringList({"choose"}));

    output.calls.clear();
    output.printerAnswers = {true};
    job->printAll();
    // The printer is chosen once for both reports. Only one answer was queued, so a second
    // question would have been declined and the delivery form would be missing here.
    EXPECT_EQ(output.calls, QStringList({"choose", "print 媒體外標籤 1 x2", "print 媒體檔案遞送單 1 x2"}));
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());
}

TEST_F(PrintJobTest, CaseTypeReachesTheLabel)
{
    ASSERT_TRUE(job->openFileBtnClick(filing));
    job->options.caseType = CaseKind::Dissolution;
    job->printLabel();
    ASSERT_NE(job->labelReport(), nullptr); // kept between PDF requests
    EXPECT_FALSE(job->labelReport()->finalReturnTick().enabled);
    EXPECT_TRUE(job->labelReport()->dissolutionTick().enabled);
    // Printing the label does not create the delivery report; it exists only once it has been
    // asked for.
    ASSERT_EQ(job->deliveryReport(), nullptr);
    job->printDeliveryForm();
    ASSERT_NE(job->deliveryReport(), nullptr);
    EXPECT_EQ(job->deliveryReport()->taxOfficeLabel().caption, "財政部臺北國稅局中正分局");
    // This is the count of all cards in the filing, not of the single card that was loaded.
    EXPECT_EQ(job->deliveryReport()->recordCountLabel().caption, "4");
    EXPECT_EQ(job->deliveryReport()->dataYearLabel().caption, "114");
}
