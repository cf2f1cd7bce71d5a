// The print dialog: its groups, captions, visibility rule, and the requests through its buttons.
#include "ui/VerifyPrinter.h"

#include "reports/FormsTestSupport.h"
#include "startup/Folders.h"
#include "support/FakeSeams.h"
#include "support/TestFiles.h"
#include "ui/GradBtn.h"
#include "verify/AllPages.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::test;

namespace {

// Registered during static initialisation, so it is in place before the tests run. GoogleTest
// takes ownership of the environment and deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new FontsEnvironment);

// Builds the dialog over a fake system and a temporary folder tree. The dialog is given the
// address of data and the seams of fake, so both are declared before it and outlive it.
class VerifyPrinterTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakeSeams fake;
    TdmAllPages data;
    std::unique_ptr<TVerifyPrinter> dialog;
    QString filing, upload;

    void SetUp() override
    {
        SetProgramFolder(dir.filePath("P/E"));
        upload = dir.filePath("out") + "/";
        // The upload path and the printer list are set before the dialog is constructed, so they
        // are there whenever it reads them.
        fake.WriteString(kSystemRegistryKey, "VUploadPath", upload);
        fake.printers = {"Office Laser"};
        filing = dir.filePath("76397250.C01");
        // The tests work on a copy in the temporary directory. The copy fails, and the test with
        // it, unless QUILLON_SOURCE_DIR points to the tree holding the sample.
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("QUILLON_SOURCE_DIR") + "/samples/clean/76397250.C01", filing));
        const QString csv = dir.filePath("TmpTaxAdd.dat");
        ASSERT_TRUE(WriteBytes(csv, "A03,財政部臺北國稅局,臺北市中正區中華路一段2號,中正分局,10066,00\r\n"));
        dialog = std::make_unique<TVerifyPrinter>(fake.seams(), &data);
        // Redirects the job's working files and its tax office lookup to the temporary directory;
        // this must come before a report button is clicked.
        dialog->Job().pdfEnvironment.workingFolder = dir.filePath("work") + "/";
        dialog->Job().lookupTaxOffice = PlainTaxOfficeLookup(csv);
    }
    void TearDown() override
    {
        // The dialog goes first, while the program folder is still set.
        dialog.reset();
        ResetProgramFolder();
    }
    // Picks an item as a user would, by clicking its radio button, so that the handlers connected
    // to the click run too. The index is the button's id in the group.
    void Choose(TRadioGroup& group, int index)
    {
        auto* radio = qobject_cast<QRadioButton*>(group.buttons->button(index));
        ASSERT_TRUE(radio);
        radio->click();
    }
    bool ReportButtonsEnabled() const
    {
        return dialog->btn8->isEnabled() && dialog->btn9->isEnabled() && dialog->AllPrintBtn->isEnabled();
    }
};

} // namespace

TEST_F(VerifyPrinterTest, GroupsCaptionsAndDefaults)
{
    EXPECT_EQ(dialog->windowTitle(), "營利事業所得稅結(決)算審核作業【媒體申報列印】報表列印");
    EXPECT_EQ(dialog->size(), QSize(520, 345));
    const struct {
        TRadioGroup* group;
        const char* caption;
        QStringList items;
        int index;
    } groups[] = {
        {&dialog->rgCaseType, "列印選項", {"結算案件", "決算案件"}, 0},
        {&dialog->rgPrnType, "列印方式", {"另存PDF檔", "預覽列印", "直接列印"}, 0},
        {&dialog->rgPrnPage, "列印份數", {"一式一份", "一式二份"}, 0},
        {&dialog->rgPdfPassWd, "PDF檔案加密", {"加密", "不加密"}, 1},
    };
    for (const auto& g : groups) {
        EXPECT_EQ(g.group->box->title(), QString::fromUtf8(g.caption));
        EXPECT_EQ(g.group->Items(), g.items);
        EXPECT_EQ(g.group->ItemIndex(), g.index) << g.caption;
    }
    EXPECT_EQ(dialog->OpenFileBtn->Caption(), "　 讀　　　　　　　　　　檔");
    EXPECT_EQ(dialog->btn8->Caption(), " 媒         體         外         標         籤");
    EXPECT_EQ(dialog->btn9->Caption(), "  媒     體     檔     案     遞     送     單");
    EXPECT_EQ(dialog->AllPrintBtn->Caption(), "　　 全　　　　部　　　　列　　　　印 &AllPrint");
    EXPECT_EQ(dialog->CloseBtn->Caption(), "　 結　　　　　　　　　　束 &Close");
    // Top to bottom.
    EXPECT_LT(dialog->OpenFileBtn->y(), dialog->btn8->y());
    EXPECT_LT(dialog->btn8->y(), dialog->btn9->y());
    EXPECT_LT(dialog->btn9->y(), dialog->AllPrintBtn->y());
    EXPECT_LT(dialog->AllPrintBtn->y(), dialog->CloseBtn->y());
    // QRect::bottom() is y + height - 1, so the limit of 345 keeps the last button within the
    // dialog's height checked above.
    EXPECT_LE(dialog->CloseBtn->geometry().bottom(), 345);
}

// Saving as PDF (0) shows the encryption group, preview (1) shows neither group, and direct
// printing (2) shows the copies group. Returning to 0 proves that the rule works in both
// directions.
TEST_F(VerifyPrinterTest, OutputChoiceShowsTheCopiesOrTheEncryptionGroup)
{
    // isVisible() is false for a child of a hidden window, so the dialog must be shown before the
    // groups are checked.
    dialog->show();
    EXPECT_FALSE(ReportButtonsEnabled());
    EXPECT_FALSE(dialog->rgPrnPage.box->isVisible());
    EXPECT_TRUE(dialog->rgPdfPassWd.box->isVisible());
    Choose(dialog->rgPrnType, 1);
    EXPECT_FALSE(dialog->rgPrnPage.box->isVisible());
    EXPECT_FALSE(dialog->rgPdfPassWd.box->isVisible());
    Choose(dialog->rgPrnType, 2);
    EXPECT_TRUE(dialog->rgPrnPage.box->isVisible());
    EXPECT_FALSE(dialog->rgPdfPassWd.box->isVisible());
    Choose(dialog->rgPrnType, 0);
    EXPECT_FALSE(dialog->rgPrnPage.box->isVisible());
    EXPECT_TRUE(dialog->rgPdfPassWd.box->isVisible());
    // QUILLON_FORMS_OUT keeps a picture of the dialog (scripts/render-forms).
    const QString out = qEnvironmentVariable("QUILLON_FORMS_OUT");
    if (!out.isEmpty()) dialog->grab().save(out + "/print-dialog.png");
}

TEST_F(VerifyPrinterTest, LoadingEnablesTheReportsAndTheButtonsProduceThem)
{
    dialog->show();
    // The answer the fake gives to the file dialog; it must be queued before the click that asks
    // for it.
    fake.openAnswers.push_back(filing);
    dialog->OpenFileBtn->Click();
    EXPECT_TRUE(ReportButtonsEnabled());
    EXPECT_EQ(dialog->Job().BAN, "76397250");

    dialog->btn8->Click();
    // The upload folder gains PDF, 114 and C01 levels, and the file name repeats 114 and C01
    // around the number read from the filing.
    const QString folder = upload + "PDF/114/C01/";
    EXPECT_TRUE(QFileInfo::exists(folder + "114-76397250-C01-媒體外標籤.pdf"));
    // Enabled again after the report, so another can be made without reloading.
    EXPECT_TRUE(dialog->btn8->isEnabled());

    Choose(dialog->rgCaseType, 1);
    Choose(dialog->rgPrnType, 1);
    QStringList previews;
    // Stands in for the preview window and records title plus page count. The first entry is the
    // label's title with one page; the second, a bare 1, is an empty title with one page.
    dialog->runPreview = [&](const ReportPageStore& pages, const QString& title) {
        previews.append(title + QString::number(pages.PageCount()));
    };
    dialog->AllPrintBtn->Click();
    EXPECT_EQ(previews, QStringList({"媒體外標籤1", "1"}));

    Choose(dialog->rgPrnType, 2);
    Choose(dialog->rgPrnPage, 1);
    int asked = 0;
    dialog->runPrintDialog = [&](QPrinter&) {
        ++asked;
        return false; // not confirmed: nothing printed
    };
    // Two copies are chosen, yet the print dialog is asked for once. Declining it must leave the
    // button enabled and raise no error box.
    dialog->btn9->Click();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(dialog->btn9->isEnabled());
    EXPECT_TRUE(fake.shownOf("app-error").isEmpty());
}

TEST_F(VerifyPrinterTest, ShowingAgainDisablesTheReportButtons)
{
    dialog->show();
    fake.openAnswers.push_back(filing);
    dialog->OpenFileBtnClick();
    ASSERT_TRUE(ReportButtonsEnabled());
    dialog->hide();
    dialog->show();
    // Showing the dialog again drops the enabled state even though a filing was loaded before.
    EXPECT_FALSE(ReportButtonsEnabled());
}
