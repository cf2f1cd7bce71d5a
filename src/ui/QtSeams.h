#pragma once
// The seams as the desktop program answers them: Qt message boxes and file dialogs, the
// system's own dialogs, the desktop's opener and detached processes, the printer list.
#include "platform/Seams.h"
#include "platform/SystemSeams.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace quillon {

class ErrorDialog;
class VanDialog;
class MessageBoard;
class WaitDialog;

// "*.C01|*.C01|*.*|*.*" -> "*.C01 (*.C01 *.c01);;*.* (*)": description and pattern pairs
// of the system's syntax in Qt's; "*.*" means every file, and patterns match either case.
QString toQtFilter(const QString& systemFilter);

class QtMessageBoxes : public MessageBoxes {
public:
    void showInfo(const QString& text, const QString& caption) override;
    void showError(const QString& text, const QString& caption) override;
    bool askYesNo(const QString& text, const QString& caption) override;
    bool askOKCancel(const QString& text, const QString& caption) override;
    void showApplicationError(const QString& text) override;
};

class QtFileDialogs : public FileDialogs {
public:
    std::optional<QString> openFile(const FileDialogRequest& request) override;
    std::optional<QString> saveFile(const FileDialogRequest& request) override;
};

// The desktop shell: documents and addresses through the desktop's opener, programs
// detached with an argument list.
class QtShell : public Shell {
public:
    // False when nothing opened it (platform/DesktopOpener.h): the Windows shell says so at
    // once; xdg-open's exit status says so (it succeeds when it has handed the file to a
    // program), and one still running after kOpenerWaitMs has found its program.
    bool open(const QString& fileOrAddress) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
    static constexpr int kOpenerWaitMs = 5000;
};

// Runs `call` on the thread of the application's windows and waits for it; at once when
// called there.
void onGuiThread(const std::function<void()>& call);

class QtPrinters : public Printers {
public:
    QStringList printerNames() override;
};

// Every seam of the desktop program. The dialogs are made on first use unless the start-up
// sequence already made them (Set...); their parent is the main window once it exists.
class QtSeams final : public Prompts, public Notices, public ErrorListView {
public:
    QtSeams();
    ~QtSeams() override;

    Seams seams();

    void setDialogParent(QWidget* parent) { m_parent = parent; }
    VanDialog& vanPrompt();
    MessageBoard& messageBoard();
    WaitDialog& waitDialog();
    ErrorDialog& errorDialog();

    std::optional<QString> askVan() override;
    std::optional<QString> askPdfPassword() override;
    void showMessageBoard(const QString& text) override;
    void showWait(const QString& message) override;
    void hideWait() override;
    void runLongWork(const std::function<void()>& work) override;
    void showErrorList(const QString& framedText, const QString& ban) override;

    QtMessageBoxes boxes;
    QtFileDialogs files;
    QtShell shell;
    SystemSettingsStore store;
    QtPrinters printers;
    SystemClock clock;

private:
    Seams m_seams;
    QPointer<QWidget> m_parent;
    QPointer<VanDialog> m_van;
    QPointer<MessageBoard> m_board;
    QPointer<WaitDialog> m_wait;
    QPointer<ErrorDialog> m_errorDialog;
};

} // namespace quillon
