/*
 * Lets the user open a filing and output its label, delivery form or both, as chosen in the option
 * groups. The dialog holds the widgets and the printer, while PrintJob does the work: the dialog
 * copies the selected options into the job before a print command, and the job gets the dialog as
 * its ReportOutput. In return the job reports changes in what may be printed, and the buttons are
 * enabled to match.
 */
#include "ui/PrintDialog.h"

#include "reports/ReportEngine.h"
#include "ui/GradientButton.h"
#include "ui/UiFonts.h"
#include "verify/FilingModule.h"

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace quillon {

namespace {

const QString kCaption = QStringLiteral("營利事業所得稅結(決)算審核作業【媒體申報列印】報表列印");
// The wide gaps are ideographic spaces or runs of ASCII spaces, as the buttons always had them.
const QString kOpenFileCaption = QStringLiteral("　 讀　　　　　　　　　　檔");
const QString kLabelCaption = QStringLiteral(" 媒         體         外         標         籤");
const QString kDeliveryCaption = QStringLiteral("  媒     體     檔     案     遞     送     單");
const QString kAllPrintCaption = QStringLiteral("　　 全　　　　部　　　　列　　　　印 &AllPrint");
const QString kCloseCaption = QStringLiteral("　 結　　　　　　　　　　束 &Close");

constexpr int kClientWidth = 520;
constexpr int kClientHeight = 345;

GradientButton* commandButton(QWidget* parent, const QString& name, const QString& caption, int top)
{
    auto* b = new GradientButton(caption, parent);
    b->setObjectName(name);
    b->setFont(uiFont(kKaiFont, 16, true));
    // The callers place the tops 46 pixels apart, which leaves 8 between buttons of 38. The last
    // one ends at 294 + 38 = 332, inside the client height of 345.
    b->setGeometry(10, top, kClientWidth - 20, 38);
    return b;
}

} // namespace

// Builds a titled box of exclusive radio buttons whose button ids are the item positions, so the
// checked id is directly the item index. The box belongs to `parent`, and the button group and
// radio buttons to the box, so Qt frees them with the dialog.
RadioGroup::RadioGroup(QWidget* parent, const QString& name, const QString& caption, const QStringList& items, int itemIndex)
{
    m_box = new QGroupBox(caption, parent);
    m_box->setObjectName(name);
    m_box->setFont(uiFont(kKaiFont, 15));
    m_buttons = new QButtonGroup(m_box);
    auto* layout = new QVBoxLayout(m_box);
    layout->setContentsMargins(8, 4, 4, 4);
    layout->setSpacing(2);
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], m_box);
        m_buttons->addButton(radio, i);
        layout->addWidget(radio);
    }
    layout->addStretch();
    setItemIndex(itemIndex);
}

int RadioGroup::itemIndex() const
{
    // Gives -1 when no button is checked.
    return m_buttons->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    // An index without a button is ignored and the current choice stays. Checking a button from
    // code does not emit idClicked, so whoever calls this on the output group must refresh the
    // dependent groups too.
    if (QAbstractButton* b = m_buttons->button(index)) b->setChecked(true);
}

QStringList RadioGroup::items() const
{
    QStringList out;
    for (QAbstractButton* b : m_buttons->buttons()) out.append(b->text());
    return out;
}

// Creates the option groups, the job and the buttons, then connects them. Without `data` the job
// works on the shared dmAllPages() module. Three groups start at their first item; the encryption
// group starts at index 1, no encryption.
PrintDialog::PrintDialog(const Seams& seams, FilingModule* data, QWidget* parent)
    : QDialog(parent),
      m_caseTypeGroup(this, QStringLiteral("rgCaseType"), QStringLiteral("列印選項"),
                      {QStringLiteral("結算案件"), QStringLiteral("決算案件")}, 0),
      m_outputGroup(this, QStringLiteral("rgPrnType"), QStringLiteral("列印方式"),
                    {QStringLiteral("另存PDF檔"), QStringLiteral("預覽列印"), QStringLiteral("直接列印")}, 0),
      m_copiesGroup(this, QStringLiteral("rgPrnPage"), QStringLiteral("列印份數"),
                    {QStringLiteral("一式一份"), QStringLiteral("一式二份")}, 0),
      m_protectionGroup(this, QStringLiteral("rgPdfPassWd"), QStringLiteral("PDF檔案加密"),
                        {QStringLiteral("加密"), QStringLiteral("不加密")}, 1),
      m_seams(seams),
      m_job(std::make_unique<PrintJob>(seams, data ? *data : dmAllPages(), static_cast<ReportOutput*>(this))),
      m_printer(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("VerifyPrinter"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);

    // Three columns across the top; the copies and the encryption groups are never shown
    // together, so they share the last one.
    const int groupWidth = (kClientWidth - 20 - 2 * 6) / 3;
    // Integer division makes each column (520 - 20 - 12) / 3 = 162 wide, so the columns start at x
    // = 10, 178 and 346.
    m_caseTypeGroup.box()->setGeometry(10, 6, groupWidth, 96);
    m_outputGroup.box()->setGeometry(10 + groupWidth + 6, 6, groupWidth, 96);
    for (RadioGroup* g : {&m_copiesGroup, &m_protectionGroup})
        g->box()->setGeometry(10 + 2 * (groupWidth + 6), 6, groupWidth, 96);

    m_openFileButton = commandButton(this, QStringLiteral("OpenFileBtn"), kOpenFileCaption, 110);
    m_printLabelButton = commandButton(this, QStringLiteral("btn8"), kLabelCaption, 156);
    m_printDeliveryFormButton = commandButton(this, QStringLiteral("btn9"), kDeliveryCaption, 202);
    m_printAllButton = commandButton(this, QStringLiteral("AllPrintBtn"), kAllPrintCaption, 248);
    m_closeButton = commandButton(this, QStringLiteral("CloseBtn"), kCloseCaption, 294);

    connect(m_openFileButton, &GradientButton::onClick, this, &PrintDialog::openFiling);
    connect(m_printLabelButton, &GradientButton::onClick, this, &PrintDialog::printLabel);
    connect(m_printDeliveryFormButton, &GradientButton::onClick, this, &PrintDialog::printDeliveryForm);
    connect(m_printAllButton, &GradientButton::onClick, this, &PrintDialog::printAll);
    connect(m_closeButton, &GradientButton::onClick, this, &QDialog::reject);
    // Only the output group reacts to a click, as its choice decides which group the last column
    // shows. The other groups are read when a print command starts.
    connect(m_outputGroup.buttons(), &QButtonGroup::idClicked, this, [this](int) { showOutputOptions(); });

    // Set after the buttons exist, because syncButtons() uses them, and before prepareForShow(),
    // so that a change reported during formShow() already reaches them.
    m_job->onButtonsChanged = [this] { syncButtons(); };
    prepareForShow();
}

PrintDialog::~PrintDialog() = default;

void PrintDialog::showEvent(QShowEvent* event)
{
    prepareForShow();
    QDialog::showEvent(event);
}

void PrintDialog::prepareForShow()
{
    // The job is reset first; the options are then copied from the radio buttons, so the user's
    // visible choices win over whatever formShow() leaves in those four fields.
    m_job->formShow();
    showOutputOptions();
}

void PrintDialog::showOutputOptions()
{
    // The job must have the current options before it is asked which group is to be visible.
    syncOptions();
    m_copiesGroup.box()->setVisible(m_job->copiesVisible());
    m_protectionGroup.box()->setVisible(m_job->passwordVisible());
}

void PrintDialog::syncOptions()
{
    PrintOptions& o = m_job->options;
    // The item positions are cast straight to the enumerations, so the captions in the constructor
    // must stay in the order of the enumerators. For output, 0 is saving a PDF, 1 the preview and
    // 2 direct printing.
    o.caseType = CaseKind(m_caseTypeGroup.itemIndex());
    o.prnType = OutputKind(m_outputGroup.itemIndex());
    o.prnPage = m_copiesGroup.itemIndex();
    o.pdfPassWd = m_protectionGroup.itemIndex();
}

void PrintDialog::syncButtons()
{
    m_printLabelButton->setEnabled(m_job->btn8Enabled());
    m_printDeliveryFormButton->setEnabled(m_job->btn9Enabled());
    m_printAllButton->setEnabled(m_job->allPrintBtnEnabled());
}

void PrintDialog::openFiling()
{
    m_job->openFileBtnClick();
}

void PrintDialog::printLabel()
{
    // Copies and encryption clicks do not update the job by themselves, so without this call it
    // would print with outdated options.
    syncOptions();
    m_job->printLabel();
}

void PrintDialog::printDeliveryForm()
{
    syncOptions();
    m_job->printDeliveryForm();
}

void PrintDialog::printAll()
{
    syncOptions();
    m_job->printAll();
}

// Returns false when the user cancels. The settings chosen go into m_printer, the same object
// print() uses, so they carry over to the printing that follows. A function in m_choosePrinter
// replaces the system dialog.
bool PrintDialog::choosePrinter()
{
    if (m_choosePrinter) return m_choosePrinter(m_printer);
    QPrintDialog dialog(&m_printer, this);
    return dialog.exec() == QDialog::Accepted;
}

void PrintDialog::preview(const ReportPageStore& pages, const QString& title)
{
    if (m_preview) {
        m_preview(pages, title);
        return;
    }
    // The preview has a printer of its own, so its document name and page settings leave m_printer
    // untouched.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(title);
    // The preview asks for its pages again whenever it needs redrawing, for example after a change
    // of paper. The lambda keeps a reference to `pages`, which holds because exec() does not
    // return until the preview is closed.
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
            [&pages](QPrinter* target) { printReportPages(*target, {&pages}); });
    // A whole A4 page in a dialog-sized window is too small to read: open large, at the
    // page's width, through the dialog's own action so that its toolbar agrees.
    if (const QScreen* screen = this->screen()) preview.resize(screen->availableGeometry().size() * 0.9);
    // The zero timer delays the action until exec() runs its event loop. The action is looked up
    // by Qt's internal object name; if that is not found, the preview opens at its default zoom.
    if (QAction* fitWidth = preview.findChild<QAction*>(QStringLiteral("fitWidthAction")))
        QTimer::singleShot(0, fitWidth, &QAction::trigger);
    preview.exec();
}

void PrintDialog::print(const ReportPageStore& pages, int copies, const QString& title)
{
    m_printer.setDocName(title);
    // m_printer is reused between jobs, so the copy count is set each time and an earlier count
    // does not linger.
    m_printer.setCopyCount(copies);
    printReportPages(m_printer, {&pages});
}

} // namespace quillon
