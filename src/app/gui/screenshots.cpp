// quillon-screenshots <folder> <samples> [--main-window NAME]: shows the main window, each
// dialog, the wait window of a large filing and the error dialog with the errors of the sample
// filings, and writes a PNG of each into <folder> (with --main-window, only the main window).
// Run under a display (scripts/screenshots uses Xvfb); the dialogs are shown without waiting.
#include "environment/FolderLayout.h"
#include "platform/Seams.h"
#include "record/RecordType.h"
#include "reports/DeliveryFormReport.h"
#include "reports/PrintJob.h"
#include "reports/ReportEngine.h"
#include "support/FakeSeams.h"
#include "ui/ContactTexts.h"
#include "ui/ErrorDialog.h"
#include "ui/ExportProgress.h"
#include "ui/GradientButton.h"
#include "ui/LineListView.h"
#include "ui/MainWindow.h"
#include "ui/MessageBoard.h"
#include "ui/PdfPasswordDialog.h"
#include "ui/PrintDialog.h"
#include "ui/QtSeams.h"
#include "ui/StandardTranslations.h"
#include "ui/VanDialog.h"
#include "ui/VersionDialog.h"
#include "ui/WaitDialog.h"
#include "verify/FilingModule.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <cstdio>

using namespace quillon;

namespace {

// The output folder, set in main before the first picture is saved.
QString g_out;

// Gives the windows about 100 ms (5 times 20) to be shown, laid out and painted. One pass over the
// events is not enough, because the display's answers arrive later as new events.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

// Under a window manager a top-level window is photographed from the screen with its frame
// and title bar; anything else (menus, other platforms) is drawn by the widget itself.
bool photographWithFrame(QWidget& w, const QString& path)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !w.isWindow() || w.windowType() == Qt::Popup) return false;
    // Frames must be asked for: any non-empty value turns them on. Returning false here is no
    // error, it makes save() draw the widget instead.
    if (qEnvironmentVariableIsEmpty("QUILLON_SCREENSHOT_FRAMES")) return false;
    // The window manager frames the window some time after it is mapped.
    for (int i = 0; i < 25; ++i) {
        // 25 rounds of 20 ms make about half a second, with events still handled so that the
        // window can answer the window manager.
        QApplication::processEvents();
        QThread::msleep(20);
    }
    QProcess import;
    import.start(QStringLiteral("import"),
                 {QStringLiteral("-frame"), QStringLiteral("-window"), QString::number(w.winId()), path});
    // The exit code counts only once the tool has ended within 20 seconds. A tool that is not
    // installed fails the wait, and save() then falls back to drawing the widget.
    const bool ok = import.waitForFinished(20000) && import.exitCode() == 0;
    if (!ok) std::fprintf(stderr, "import: %s\n", import.readAllStandardError().constData());
    return ok;
}

// The name comes without folder or suffix. The widget is drawn only if no framed photograph was
// made. The path written goes to standard output, a failure to standard error, and the run goes on
// to the next picture.
void save(QWidget& w, const QString& name)
{
    settle();
    const QString path = g_out + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!photographWithFrame(w, path) && !w.grab().save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    else std::printf("%s\n", qPrintable(path));
}

// The delivery form of a filing whose header card fills every field to the length its layout
// allows: the page itself at 254 dpi, and the preview window the print dialog opens for it.
void photographLongestDeliveryForm(const Seams& seams, test::FakeSeams& fake, const QString& work, QWidget& parent,
                                   const QString& name)
{
    // The length counts characters, not bytes: full(30, u'營') is 30 characters but 90 bytes in
    // UTF-8.
    const auto full = [](int n, char16_t c) { return QString(n, QChar(c)).toUtf8(); };
    const QString filing = work + QStringLiteral("/longest/76397250.C01");
    QDir().mkpath(work + QStringLiteral("/longest"));
    QFile file(filing);
    // NewOnly fails if the file is already there, and the function then leaves without a picture.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return;
    // Two cards with the fields split by bars: the header card, which carries the long fields, and
    // one item card. Both begin with the number that also names the file.
    file.write("76397250|A000000|" + full(30, u'營') + "|A|03|1|1|" + full(30, u'組') + "|" + full(30, u'姓') + "|"
               + full(30, u'操') + "|" + full(20, u'電') + "|" + full(50, u'址') + "|" + full(20, u'傳') + "\r\n"
               + "76397250|0000001|1|01|低功耗感測晶片專利|經授字第11400012345號|113|1|114\r\n");
    file.close();

    // Forms need a printer and an output folder, a preview included.
    fake.printers = {QStringLiteral("Office Laser")};
    // seams points into fake, so what is set on fake here is what the dialog reads.
    fake.writeString(kSystemRegistryKey, QStringLiteral("VUploadPath"), work + QStringLiteral("/out/"));
    FilingModule data;
    PrintDialog printer(seams, &data, &parent);
    // A fixed long office name, whatever code is asked for. The page drawn further down takes over
    // the same function, so both pictures show the same name.
    printer.job().taxOfficeLookup = [](const QString&, bool) { return QStringLiteral("財政部北區國稅局新竹縣分局竹北服務處"); };
    printer.show();
    // The answer must be queued before openFiling asks for a file.
    fake.openAnswers.push_back(filing);
    printer.openFiling();
    printer.outputGroup().buttons()->button(int(OutputKind::Preview))->click();
    // Armed before the click below, because the preview is modal and holds that click until it is
    // closed. The timer fires inside the preview's own event loop, takes the picture and closes
    // the window, which lets the function go on.
    QTimer::singleShot(800, [&] {
        if (QWidget* preview = QApplication::activeModalWidget()) {
            save(*preview, name + QStringLiteral("-preview"));
            preview->close();
        } else {
            std::fprintf(stderr, "no preview window to photograph\n");
        }
    });
    // click() does nothing on a disabled button, so a filing that failed to load is reported here,
    // before its preview goes missing.
    if (!printer.printDeliveryFormButton()->isEnabled()) std::fprintf(stderr, "the longest filing did not load\n");
    printer.printDeliveryFormButton()->click();

    DeliveryFormReport form;
    form.taxOfficeLookup = printer.job().taxOfficeLookup;
    // The heading is filled from the current record, so the data set is put on its first one
    // beforehand.
    data.srPageAQ0().first();
    form.setHeading(data.srPageAQ0(), true, kDeliveryFormTitle, QStringLiteral("9999999"), QStringLiteral("114"));
    const ReportPageStore pages = form.prepare();
    // Ten pixels per millimetre: an inch is 25.4 mm, hence 254 dpi, and a page 210 mm wide becomes
    // 2100 pixels.
    QImage page(qRound(pages.pageSizeMm().width() * 10), qRound(pages.pageSizeMm().height() * 10), QImage::Format_RGB32);
    // A new QImage holds undefined pixels until it is filled.
    page.fill(Qt::white);
    QPainter painter(&page);
    drawReportPage(painter, pages, 0, QRectF(QPointF(0, 0), QSizeF(page.size())));
    // The painter has to let go of the image before it is saved.
    painter.end();
    const QString path = g_out + QLatin1Char('/') + name + QStringLiteral("-254dpi.png");
    if (page.save(path)) std::printf("%s\n", qPrintable(path));
}

// Runs the Verify command on a sample and returns what it showed (error list, board text).
test::FakeSeams verifySample(const QString& samples, const QString& sample, const QString& work)
{
    // Returned for its record of what was shown; the window and the data module that worked with
    // it are gone by then.
    test::FakeSeams fake;
    const QString chosen = work + QStringLiteral("/76397250.C01");
    // QFile::copy does not overwrite, and every sample has the same file name, so the copy of the
    // sample before must go first. Working on a copy leaves the samples as they are.
    QFile::remove(chosen);
    QFile::copy(samples + QLatin1Char('/') + sample + QStringLiteral("/76397250.C01"), chosen);
    fake.openAnswers.push_back(chosen);
    // Declared before the window that uses it, so it is destroyed after it.
    FilingModule data;
    MainWindow form(fake.seams(), ContactTexts{}, &data);
    form.verifyAction()->trigger();
    return fake;
}

// Forwards to the desktop's own notices; the first long step that runs while the wait window
// is up has the window photographed (from the screen) before the window closes.
class PhotographedWait final : public Notices {
public:
    explicit PhotographedWait(QtSeams& desktop, QString name) : m_desktop(desktop), m_name(std::move(name)) {}
    void showMessageBoard(const QString& text) override { m_desktop.showMessageBoard(text); }
    void showWait(const QString& message) override
    {
        m_desktop.showWait(message);
        m_waiting = true;
    }
    void hideWait() override
    {
        m_waiting = false;
        m_desktop.hideWait();
    }
    void runLongWork(const std::function<void()>& work) override
    {
        m_desktop.runLongWork([&] {
            work();
            if (m_waiting && !m_done) onGuiThread([&] { save(m_desktop.waitDialog(), m_name); });
            m_done = m_done || m_waiting;
        });
    }

private:
    QtSeams& m_desktop;
    QString m_name;
    bool m_waiting = false, m_done = false;
};

// The wait window as the Verify command of a large filing shows it, then the error dialog with
// that filing's list scrolled to its end, and the progress of its PDF export.
void photographLargeFilingWait(const QString& work, QWidget& parent, const QString& name)
{
    const QString filing = work + QStringLiteral("/large/76397250.C01");
    QDir().mkpath(work + QStringLiteral("/large"));
    QFile file(filing);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return;
    QByteArray text = "76397250|A000000|樂筆科技股份有限公司|A|03|1|1|財務部|王小明|李大同|02-23456789|"
                      "臺北市中正區忠孝西路一段1號|02-23456780\r\n"
                      "76397250|0000001|1|01|低功耗感測晶片專利|經授字第11400012345號|113|1|114\r\n";
    for (int i = 2; i < 400000; ++i)
        text += "76397250|" + QByteArray::number(i).rightJustified(7, '0')
                + "|2|01|陳美玲|A123456788|0|12.5|10000|125000|1|10000|0|1|00012345|||\r\n";
    file.write(text);
    file.close();

    test::FakeSeams fake;
    QtSeams desktop;
    desktop.setDialogParent(&parent);
    PhotographedWait notices(desktop, name);
    Seams seams = fake.seams();
    seams.notices = &notices;
    fake.openAnswers.push_back(filing);
    FilingModule data;
    MainWindow form(seams, ContactTexts{}, &data);
    form.verifyAction()->trigger();

    const auto lists = fake.shownOf(QStringLiteral("errorlist"));
    if (lists.isEmpty()) return;
    ErrorDialog dialog(seams, &parent);
    dialog.setErrorList(lists[0].text, lists[0].caption);
    dialog.show();
    dialog.listView()->verticalScrollBar()->setValue(dialog.listView()->verticalScrollBar()->maximum());
    save(dialog, name + QStringLiteral("-error-dialog-end"));
    ExportProgress progress(&dialog);
    progress.update(41, 572);
    progress.dialog()->show();
    save(*progress.dialog(), name + QStringLiteral("-export-progress"));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: quillon-screenshots <output folder> <samples folder>\n");
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[1]);
    const QString samples = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(g_out);
    installFontSubstitutions();
    QApplication::setApplicationName(QStringLiteral("Quillon"));
    installStandardTranslations(app);

    QTemporaryDir work;
    QDir().mkpath(work.filePath(QStringLiteral("KOVA/ORV/BIN")));
    setProgramFolder(work.filePath(QStringLiteral("KOVA/ORV/BIN")));

    test::FakeSeams fake;
    const Seams seams = fake.seams();
    const ContactTexts contacts = currentContactTexts();

    // --main-window NAME: only the main window, maximised on the screen as it is (for a run
    // at another screen size or scale factor).
    if (argc >= 5 && QByteArray(argv[3]) == "--main-window") {
        MainWindow main(seams, contacts);
        main.showMaximized();
        settle();
        save(main, QString::fromLocal8Bit(argv[4]));
        return 0;
    }

    MainWindow main(seams, contacts);
    main.setWindowState(Qt::WindowNoState);
    main.setScreenSize([] { return QSize(1024, 768); });
    main.resize(1000, 700);
    main.show();
    // Once shown and framed, move() places the frame, so the title bar stays on the screen.
    settle();
    main.move(0, 0);
    save(main, QStringLiteral("01-main-window"));
    main.functionMenu()->popup(main.mapToGlobal(QPoint(0, main.menuBar()->height())));
    save(*main.functionMenu(), QStringLiteral("02-menu-function"));
    main.functionMenu()->hide();
    main.helpMenu()->popup(main.mapToGlobal(QPoint(120, main.menuBar()->height())));
    save(*main.helpMenu(), QStringLiteral("03-menu-help"));
    main.helpMenu()->hide();

    VersionDialog version(contacts, &main);
    version.show();
    save(version, QStringLiteral("04-version-dialog"));
    Q_EMIT version.closeButton()->onMouseEnter();
    save(version, QStringLiteral("05-version-dialog-hover"));
    version.hide();

    VanDialog van(fake, &main);
    van.show();
    van.vanEdit()->setText(QStringLiteral("A12345678"));
    save(van, QStringLiteral("06-van-prompt"));
    van.hide();

    PdfPasswordDialog password(fake, &main);
    password.show();
    password.passwordEdit()->setText(QStringLiteral("abcd1234"));
    password.confirmationEdit()->setText(QStringLiteral("abcd1234"));
    save(password, QStringLiteral("07-password-dialog"));
    password.passwordEdit()->setEchoMode(QLineEdit::Normal);
    save(password, QStringLiteral("08-password-dialog-revealed"));
    password.hide();

    WaitDialog wait(&main);
    wait.showWait(QStringLiteral("申報資料檔案讀取中...請稍候..."));
    wait.animation()->setFrame(WaitAnimation::kFrames / 2);
    save(wait, QStringLiteral("09-wait-dialog"));
    wait.hideWait();

    photographLargeFilingWait(work.path(), main, QStringLiteral("09-wait-dialog-large-filing"));

    MessageBoard board(&main);
    const test::FakeSeams formatRun = verifySample(samples, QStringLiteral("format-errors"), work.path());
    const auto boards = formatRun.shownOf(QStringLiteral("board"));
    board.setMessage(boards.isEmpty() ? QStringLiteral("(no message)") : boards[0].text);
    board.show();
    save(board, QStringLiteral("10-message-board"));
    board.hide();

    FilingModule printData;
    PrintDialog printer(seams, &printData, &main);
    printer.show();
    save(printer, QStringLiteral("11-print-dialog"));
    printer.hide();

    int n = 12;
    for (const QString& sample : {QStringLiteral("rule-errors"), QStringLiteral("fatal")}) {
        const test::FakeSeams run = verifySample(samples, sample, work.path());
        const auto lists = run.shownOf(QStringLiteral("errorlist"));
        ErrorDialog dialog(seams, &main);
        dialog.setErrorList(lists.isEmpty() ? QStringLiteral("(no error list)") : lists[0].text,
                            lists.isEmpty() ? QString() : lists[0].caption);
        dialog.show();
        save(dialog, QStringLiteral("%1-error-dialog-%2").arg(n++).arg(sample));
        dialog.resize(1100, 600);
        save(dialog, QStringLiteral("%1-error-dialog-%2-wide").arg(n++).arg(sample));
        dialog.hide();
    }

    photographLongestDeliveryForm(seams, fake, work.path(), main, QStringLiteral("%1-delivery-form-longest").arg(n++));

    QWidget buttons;
    buttons.resize(320, 60);
    auto* up = new GradientButton(QStringLiteral("確定 &OK"), &buttons);
    up->setGeometry(10, 15, 90, 24);
    auto* held = new GradientButton(QStringLiteral("按下"), &buttons);
    held->setGeometry(115, 15, 90, 24);
    auto* off = new GradientButton(QStringLiteral("停用"), &buttons);
    off->setGeometry(220, 15, 90, 24);
    off->setEnabled(false);
    buttons.show();
    settle();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(45, 12), held->mapToGlobal(QPointF(45, 12)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(held, &press);
    save(buttons, QStringLiteral("%1-gradient-buttons").arg(n++));
    return 0;
}
