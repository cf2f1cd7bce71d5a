/*
 * Carries out the program's message boxes, file dialogs, opening of files, printer list and
 * prompts with Qt. Message boxes, prompts, the wait window and the error list pass through
 * onGuiThread, so a worker thread can call them and waits for the answer. runLongWork provides
 * such a worker and keeps an event loop turning on the GUI thread to serve those calls. QtSeams
 * hands out a record of pointers to itself and its members, so it must outlive whoever uses that
 * record.
 */
#include "ui/QtSeams.h"

#include "ui/ErrorDialog.h"
#include "ui/MessageBoard.h"
#include "ui/PdfPasswordDialog.h"
#include "ui/VanDialog.h"
#include "ui/WaitDialog.h"

#include "platform/DesktopOpener.h"
#include "platform/DetachedProgram.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <exception>
#include <thread>

namespace quillon {

namespace {

// Turns a semicolon list into Qt's space-separated one. Each pattern is also given in lower and
// upper case, because matching can depend on case: "*.Pdf" becomes "*.Pdf *.pdf *.PDF".
QString qtPattern(const QString& pattern)
{
    QStringList out;
    for (const QString& p : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString one = p.trimmed();
        // In Qt "*.*" asks for a dot in the name; "*" also matches files without an extension.
        if (one == QLatin1String("*.*") || one == QLatin1String("*")) {
            out << QStringLiteral("*");
            continue;
        }
        out << one;
        if (one.toLower() != one) out << one.toLower();
        if (one.toUpper() != one) out << one.toUpper();
    }
    // A list such as "*.pdf;*.PDF" yields each spelling twice.
    out.removeDuplicates();
    return out.join(QLatin1Char(' '));
}

QWidget* activeParent()
{
    // Null when no window of the program is active; the dialog then opens without a parent.
    return QApplication::activeWindow();
}

QMessageBox::StandardButton box(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    // The lambda may write to this local by reference because onGuiThread returns after the call
    // has finished.
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    onGuiThread([&] {
        QMessageBox b(icon, caption, text, buttons, activeParent());
        b.setDefaultButton(defaultButton);
        answer = QMessageBox::StandardButton(b.exec());
    });
    return answer;
}

bool onGuiThreadNow()
{
    // Without an application object there is no GUI thread to hand over to, so the call counts as
    // local.
    return !QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

void onGuiThread(const std::function<void()>& call)
{
    // The direct call is essential: a blocking queued call to the current thread would wait for
    // itself forever. From another thread, the GUI thread must be running an event loop or the
    // caller stays blocked.
    if (onGuiThreadNow()) return call();
    QMetaObject::invokeMethod(QCoreApplication::instance(), call, Qt::BlockingQueuedConnection);
}

QString toQtFilter(const QString& systemFilter)
{
    const QStringList parts = systemFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Descriptions and patterns alternate: "Text|*.txt|All|*.*" becomes "Text (*.txt *.TXT);;All
    // (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + qtPattern(parts[i + 1]) + QLatin1Char(')');
    // An odd last part serves as its own description: "*.pdf" alone gives "*.pdf (*.pdf *.PDF)". A
    // trailing bar leaves an empty part, which is skipped.
    if (parts.size() % 2 == 1 && !parts.last().isEmpty()) // a description without pattern
        filters << parts.last() + QStringLiteral(" (") + qtPattern(parts.last()) + QLatin1Char(')');
    return filters.join(QStringLiteral(";;"));
}

void QtMessageBoxes::showInfo(const QString& text, const QString& caption)
{
    box(QMessageBox::Information, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtMessageBoxes::showError(const QString& text, const QString& caption)
{
    box(QMessageBox::Critical, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtMessageBoxes::askYesNo(const QString& text, const QString& caption)
{
    // Closing the box with Escape counts as No, so it returns false.
    return box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

bool QtMessageBoxes::askOKCancel(const QString& text, const QString& caption)
{
    return box(QMessageBox::Question, caption, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) == QMessageBox::Ok;
}

void QtMessageBoxes::showApplicationError(const QString& text)
{
    // The application's general error display carries the program's title.
    box(QMessageBox::Critical, QApplication::applicationDisplayName(), text, QMessageBox::Ok, QMessageBox::Ok);
}

std::optional<QString> QtFileDialogs::openFile(const FileDialogRequest& r)
{
    QString start = r.initialFolder;
    // An absolute file name replaces the folder. A relative one is appended as it stands, so
    // initialFolder has to end with a separator.
    if (!r.fileName.isEmpty()) start = QFileInfo(r.fileName).isAbsolute() ? r.fileName : r.initialFolder + r.fileName;
    const QString chosen = QFileDialog::getOpenFileName(activeParent(), r.title, start, toQtFilter(r.filter));
    if (chosen.isEmpty()) return std::nullopt;
    return chosen;
}

std::optional<QString> QtFileDialogs::saveFile(const FileDialogRequest& r)
{
    QString start = r.initialFolder;
    if (!r.fileName.isEmpty()) start = QFileInfo(r.fileName).isAbsolute() ? r.fileName : r.initialFolder + r.fileName;
    // The system overwrites without asking.
    const QString chosen = QFileDialog::getSaveFileName(activeParent(), r.title, start, toQtFilter(r.filter), nullptr,
                                                        QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty()) return std::nullopt;
    return chosen;
}

bool QtShell::open(const QString& fileOrAddress)
{
    // AssumeLocalFile makes a bare name like "report.pdf" a file, not a host name; text with a
    // scheme remains an address. Blank input gives an invalid URL and so false.
    const QUrl url = QUrl::fromUserInput(fileOrAddress, QString(), QUrl::AssumeLocalFile);
    if (!url.isValid()) return false;
    const QString target = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
    bool opened = false;
    onGuiThread([&] { opened = openWithDesktopAndTell(target, kOpenerWaitMs); });
    return opened;
}

bool QtShell::startProgram(const QString& program, const QStringList& arguments)
{
    return startDetachedProgram(program, arguments);
}

QStringList QtPrinters::printerNames()
{
    return QPrinterInfo::availablePrinterNames();
}

QtSeams::QtSeams()
{
    // The fields are filled by position, so this order must follow the declaration of Seams. The
    // object itself stands in three places, as it implements those interfaces.
    m_seams = Seams{&boxes, &files, this, this, this, &shell, &store, &printers, &clock};
}

QtSeams::~QtSeams()
{
    // Dialogs without a parent are ours to free.
    for (QWidget* w : {static_cast<QWidget*>(m_van.data()), static_cast<QWidget*>(m_board.data()),
                       static_cast<QWidget*>(m_wait.data()), static_cast<QWidget*>(m_errorDialog.data())})
        if (w && !w->parent()) delete w;
}

Seams QtSeams::seams()
{
    return m_seams;
}

// Created at first use and kept, with the parent that is set at that moment. Like the three
// getters below, it may create a widget, so it has to run on the GUI thread.
VanDialog& QtSeams::vanPrompt()
{
    if (!m_van) m_van = new VanDialog(boxes, m_parent);
    return *m_van;
}

MessageBoard& QtSeams::messageBoard()
{
    if (!m_board) m_board = new MessageBoard(m_parent);
    return *m_board;
}

WaitDialog& QtSeams::waitDialog()
{
    if (!m_wait) m_wait = new WaitDialog(m_parent);
    return *m_wait;
}

ErrorDialog& QtSeams::errorDialog()
{
    if (!m_errorDialog) m_errorDialog = new ErrorDialog(m_seams, m_parent);
    return *m_errorDialog;
}

std::optional<QString> QtSeams::askVan()
{
    std::optional<QString> van;
    onGuiThread([&] {
        // The dialog is fetched inside the lambda so that its creation also happens on the GUI
        // thread. If it is not accepted, the result stays empty.
        VanDialog& prompt = vanPrompt();
        if (prompt.exec() == QDialog::Accepted) van = prompt.vanNo();
    });
    return van;
}

std::optional<QString> QtSeams::askPdfPassword()
{
    std::optional<QString> password;
    // The namespace is needed: the bare name would find this member function instead of the free
    // one.
    onGuiThread([&] { password = quillon::askPdfPassword(boxes, m_parent); });
    return password;
}

void QtSeams::showMessageBoard(const QString& text)
{
    onGuiThread([&] { messageBoard().showMessageBoard(text); });
}

void QtSeams::showWait(const QString& message)
{
    onGuiThread([&] { waitDialog().showWait(message); });
}

void QtSeams::hideWait()
{
    onGuiThread([&] {
        // Hiding does not create a wait window that was never shown.
        if (m_wait) m_wait->hideWait();
    });
}

void QtSeams::runLongWork(const std::function<void()>& work)
{
    // Work started from a worker thread runs right there, so nested calls add no further thread.
    if (!onGuiThreadNow()) return work();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The work runs on a thread of its own while this one goes on painting the windows
    // (input waits, so no second command starts meanwhile); the other seams it calls come
    // back here.
    std::exception_ptr failure;
    std::atomic<bool> done{false};
    QEventLoop loop;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            // An exception leaving a std::thread ends the program, so it is kept for the calling
            // thread.
            failure = std::current_exception();
        }
        // Set before the quit is posted. In the reverse order the loop could end, find the flag
        // still false and start again with no further quit to come.
        done.store(true);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // A quit of the application ends the loop early; the work may still want this thread.
    while (!done.load()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The join comes before the loop and the flag go out of scope, since the worker uses both to
    // its end; it also makes reading the stored exception free of races.
    worker.join();
    QGuiApplication::restoreOverrideCursor();
    // Rethrown last, with the thread ended and the cursor restored, so the caller sees the failure
    // as if it had run the work itself.
    if (failure) std::rethrow_exception(failure);
}

void QtSeams::showErrorList(const QString& framedText, const QString& ban)
{
    onGuiThread([&] { errorDialog().showErrorList(framedText, ban); });
}

} // namespace quillon
