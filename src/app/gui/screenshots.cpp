// quillon-screenshots <folder>: shows the main window, each dialog and the error dialog with
// the errors of the sample filings, and writes a PNG of each into <folder>. Run under a
// display (scripts/screenshots uses Xvfb); the dialogs are shown without waiting.
#include "platform/Seams.h"
#include "reports/ReportEngine.h"
#include "environment/FolderLayout.h"
#include "support/FakeSeams.h"
#include "ui/ContactTexts.h"
#include "ui/ErrorDialog.h"
#include "ui/VanDialog.h"
#include "ui/GradientButton.h"
#include "ui/MessageBoard.h"
#include "ui/MainWindow.h"
#include "ui/PdfPasswordDialog.h"
#include "ui/VersionDialog.h"
#include "ui/PrintDialog.h"
#include "ui/StandardTranslations.h"
#include "ui/WaitDialog.h"
#include "verify/FilingModule.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <cstdio>

using namespace quillon;

namespace {

QString g_out;

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

void save(QWidget& w, const QString& name)
{
    settle();
    const QString path = g_out + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!w.grab().save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    else std::printf("%s\n", qPrintable(path));
}

// Runs the Verify command on a sample and returns what it showed (error list, board text).
test::FakeSeams verifySample(const QString& samples, const QString& sample, const QString& work)
{
    test::FakeSeams fake;
    const QString chosen = work + QStringLiteral("/76397250.C01");
    QFile::remove(chosen);
    QFile::copy(samples + QLatin1Char('/') + sample + QStringLiteral("/76397250.C01"), chosen);
    fake.openAnswers.push_back(chosen);
    FilingModule data;
    MainWindow form(fake.seams(), ContactTexts{}, &data);
    form.verifyAction()->trigger();
    return fake;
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

    MainWindow main(seams, contacts);
    main.setWindowState(Qt::WindowNoState);
    main.setScreenSize([] { return QSize(1024, 768); });
    main.setGeometry(0, 0, 1024, 740);
    main.show();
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
