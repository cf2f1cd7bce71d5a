// The print dialog: its groups, captions, visibility rule, and the requests through its buttons.
#include "ui/PrintDialog.h"

#include "environment/FolderLayout.h"
#include "reports/FormsTestSupport.h"
#include "support/FakeSeams.h"
#include "support/TestFiles.h"
#include "ui/GradientButton.h"
#include "verify/FilingModule.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::test;

namespace {

// Drives a PrintDialog the way a user would and checks its captions, layout, which option groups
// show, and what the report buttons produce. Each test gets a fresh dialog built on fake seams and
// a temporary folder holding a copy of a sample filing. The path to load is queued in the fake's
// open answers, the filing is loaded, an output kind is chosen by radio button, and a report
// button is clicked. One test swaps in its own previewer and printer chooser; the last lets the
// real Qt preview open.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new FontsEnvironment);

// The dialog is built from the seams of `fake` and a pointer to `data`, so both are declared
// before it and outlive it.
class PrintDialogTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakeSeams fake;
    FilingModule data;
    std::unique_ptr<PrintDialog> dialog;
    QString filing, upload;

    void SetUp() override
    {
        // This setting is not held by the fixture, so TearDown has to undo it or it would carry
        // over into the next test.
        setProgramFolder(dir.filePath("P/E"));
        // The trailing slash matters: paths are formed by plain concatenation, as in upload +
        // "PDF/114/C01/".
        upload = dir.filePath("out") + "/";
        fake.writeString(kSystemRegistryKey, "VUploadPath", upload);
        fake.printers = {"Office Laser"};
        filing = dir.filePath("76397250.C01");
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("QUILLON_SOURCE_DIR") + "/samples/clean/76397250.C01", filing));
        const QString csv = dir.filePath("TmpTaxAdd.dat");
        ASSERT_TRUE(writeBytes(csv, "A03,財政部臺北國稅局,臺北市中正區中華路一段2號,中正分局,10066,00\r\n"));
        dialog = std::make_unique<PrintDialog>(fake.seams(), &data);
        dialog->job().pdfEnvironment.workingFolder = dir.filePath("work") + "/";
        dialog->job().taxOfficeLookup = plainTaxOfficeLookup(csv);
    }
    void TearDown() override
    {
        dialog.reset();
        resetProgramFolder();
    }
    // The index is the button's id in its QButtonGroup. Clicking, unlike setChecked, also emits
    // the clicked signal. A failed assertion here leaves only this helper, and the calling test
    // goes on.
    void choose(RadioGroup& group, int index)
    {
        auto* radio = qobject_cast<QRadioButton*>(group.buttons()->button(index));
        ASSERT_TRUE(radio);
        radio->click();
    }
    // True only when all three are enabled, so a false result means at least one is disabled, not
    // necessarily all.
    bool reportButtonsEnabled() const
    {
        return dialog->printLabelButton()->isEnabled() && dialog->printDeliveryFormButton()->isEnabled()
               && dialog->printAllButton()->isEnabled();
    }
};

} // namespace

TEST_F(PrintDialogTest, GroupsCaptionsAndDefaults)
{
    EXPECT_EQ(dialog->windowTitle(), "營利事業所得稅結(決)算審核作業【媒體申報列印】報表列印");
    EXPECT_EQ(dialog->size(), QSize(520, 345));
    // The last column is the option selected at the start: the first one everywhere except
    // encryption, which starts at index 1, 不加密.
    const struct {
        RadioGroup* group;
        const char* caption;
        QStringList items;
        int index;
    } groups[] = {
        {&dialog->caseTypeGroup(), "列印選項", {"結算案件", "決算案件"}, 0},
        {&dialog->outputGroup(), "列印方式", {"另存PDF檔", "預覽列印", "直接列印"}, 0},
        {&dialog->copiesGroup(), "列印份數", {"一式一份", "一式二份"}, 0},
        {&dialog->protectionGroup(), "PDF檔案加密", {"加密", "不加密"}, 1},
    };
    for (const auto& g : groups) {
        EXPECT_EQ(g.group->box()->title(), QString::fromUtf8(g.caption));
        EXPECT_EQ(g.group->items(), g.items);
        EXPECT_EQ(g.group->itemIndex(), g.index) << g.caption;
    }
    EXPECT_EQ(dialog->openFileButton()->caption(), "　 讀　　　　　　　　　　檔");
    EXPECT_EQ(dialog->printLabelButton()->caption(), " 媒         體         外         標         籤");
    EXPECT_EQ(dialog->printDeliveryFormButton()->caption(), "  媒     體     檔     案     遞     送     單");
    EXPECT_EQ(dialog->printAllButton()->caption(), "　　 全　　　　部　　　　列　　　　印 &AllPrint");
    EXPECT_EQ(dialog->closeButton()->caption(), "　 結　　　　　　　　　　束 &Close");
    // Top to bottom.
    EXPECT_LT(dialog->openFileButton()->y(), dialog->printLabelButton()->y());
    EXPECT_LT(dialog->printLabelButton()->y(), dialog->printDeliveryFormButton()->y());
    EXPECT_LT(dialog->printDeliveryFormButton()->y(), dialog->printAllButton()->y());
    EXPECT_LT(dialog->printAllButton()->y(), dialog->closeButton()->y());
    EXPECT_LE(dialog->closeButton()->geometry().bottom(), 345);
}

TEST_F(PrintDialogTest, OutputChoiceShowsTheCopiesOrTheEncryptionGroup)
{
    // Children of a hidden window report isVisible() as false, so without this the checks for a
    // visible group would fail.
    dialog->show();
    EXPECT_FALSE(reportButtonsEnabled());
    EXPECT_FALSE(dialog->copiesGroup().box()->isVisible());
    EXPECT_TRUE(dialog->protectionGroup().box()->isVisible());
    choose(dialog->outputGroup(), 1);
    EXPECT_FALSE(dialog->copiesGroup().box()->isVisible());
    EXPECT_FALSE(dialog->protectionGroup().box()->isVisible());
    choose(dialog->outputGroup(), 2);
    EXPECT_TRUE(dialog->copiesGroup().box()->isVisible());
    EXPECT_FALSE(dialog->protectionGroup().box()->isVisible());
    // Going back to the first option proves the groups follow each change, not just the first.
    choose(dialog->outputGroup(), 0);
    EXPECT_FALSE(dialog->copiesGroup().box()->isVisible());
    EXPECT_TRUE(dialog->protectionGroup().box()->isVisible());
    // QUILLON_FORMS_OUT keeps a picture of the dialog (scripts/render-forms).
    const QString out = qEnvironmentVariable("QUILLON_FORMS_OUT");
    if (!out.isEmpty()) dialog->grab().save(out + "/print-dialog.png");
}

TEST_F(PrintDialogTest, LoadingEnablesTheReportsAndTheButtonsProduceThem)
{
    dialog->show();
    // Queued before the click because loading finishes inside it; the checks below run straight
    // afterwards.
    fake.openAnswers.push_back(filing);
    dialog->openFileButton()->click();
    EXPECT_TRUE(reportButtonsEnabled());
    EXPECT_EQ(dialog->job().ban, "76397250");

    dialog->printLabelButton()->click();
    // The output choice is still the default, PDF, so the click writes a file below the upload
    // folder.
    const QString folder = upload + "PDF/114/C01/";
    EXPECT_TRUE(QFileInfo::exists(folder + "114-76397250-C01-媒體外標籤.pdf"));
    EXPECT_TRUE(dialog->printLabelButton()->isEnabled());

    choose(dialog->caseTypeGroup(), 1);
    choose(dialog->outputGroup(), 1);
    QStringList previews;
    dialog->setPreviewer(
        [&](const ReportPageStore& pages, const QString& title) { previews.append(title + QString::number(pages.pageCount())); });
    dialog->printAllButton()->click();
    // Each entry is the title followed by the page count, so one print-all click gives two
    // previews of one page each, the label first.
    EXPECT_EQ(previews, QStringList({"媒體外標籤1", "媒體檔案遞送單1"}));

    choose(dialog->outputGroup(), 2);
    choose(dialog->copiesGroup(), 1);
    int asked = 0;
    dialog->setPrinterChooser([&](QPrinter&) {
        ++asked;
        return false; // not confirmed: nothing printed
    });
    dialog->printDeliveryFormButton()->click();
    // Two copies are selected, yet the chooser is asked once, not once per copy.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(dialog->printDeliveryFormButton()->isEnabled());
    EXPECT_TRUE(fake.shownOf("app-error").isEmpty());
}

TEST_F(PrintDialogTest, ShowingAgainDisablesTheReportButtons)
{
    dialog->show();
    fake.openAnswers.push_back(filing);
    dialog->openFiling();
    // An assertion, since the final check would prove nothing if the buttons had never been
    // enabled.
    ASSERT_TRUE(reportButtonsEnabled());
    dialog->hide();
    dialog->show();
    EXPECT_FALSE(reportButtonsEnabled());
}

TEST_F(PrintDialogTest, ThePreviewIsNamedAfterTheFormAndOpensAtThePageWidth)
{
    dialog->show();
    fake.openAnswers.push_back(filing);
    dialog->openFiling();
    choose(dialog->outputGroup(), int(OutputKind::Preview));
    QString title;
    // Starts at a value other than the expected one, so a preview widget that is not found fails
    // the test.
    QPrintPreviewWidget::ZoomMode zoom = QPrintPreviewWidget::CustomZoom;
    bool fitWidthChecked = false;
    // Looked for until it is up: a busy machine may take longer than a fixed wait to show it.
    QTimer poll;
    // The click below blocks in the modal preview's own event loop, where this timer still fires.
    // It must therefore be started before the click, and closing the preview is what lets the
    // click return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!preview) return;
        poll.stop();
        title = preview->windowTitle();
        if (auto* widget = preview->findChild<QPrintPreviewWidget*>()) zoom = widget->zoomMode();
        if (auto* action = preview->findChild<QAction*>("fitWidthAction")) fitWidthChecked = action->isChecked();
        preview->close();
    });
    poll.start(50);
    dialog->printDeliveryFormButton()->click();
    EXPECT_EQ(title, "媒體檔案遞送單");
    EXPECT_EQ(zoom, QPrintPreviewWidget::FitToWidth);
    EXPECT_TRUE(fitWidthChecked);
}
