#pragma once
// The seams as the desktop program answers them: Qt message boxes and file dialogs, the
// system's own dialogs, the desktop's opener and detached processes, the printer list.
#include "platform/Seams.h"
#include "platform/SystemSeams.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace quillon {

class TfrmErrorDialog;
class TfrmGetVan;
class TfrmMsgDialog;
class TfrmWait;

// "*.C01|*.C01|*.*|*.*" -> "*.C01 (*.C01 *.c01);;*.* (*)": description and pattern pairs
// of the system's syntax in Qt's; "*.*" means every file, and patterns match either case.
QString ToQtFilter(const QString& systemFilter);

class QtMessageBoxes : public MessageBoxes {
public:
    void ShowInfo(const QString& text, const QString& caption) override;
    void ShowError(const QString& text, const QString& caption) override;
    bool AskYesNo(const QString& text, const QString& caption) override;
    bool AskOKCancel(const QString& text, const QString& caption) override;
    void ShowApplicationError(const QString& text) override;
};

class QtFileDialogs : public FileDialogs {
public:
    std::optional<QString> OpenFile(const FileDialogRequest& request) override;
    std::optional<QString> SaveFile(const FileDialogRequest& request) override;
};

// The desktop shell: documents and addresses through QDesktopServices, programs detached
// with an argument list.
class QtShell : public Shell {
public:
    bool Open(const QString& fileOrAddress) override;
    bool StartProgram(const QString& program, const QStringList& arguments) override;
};

class QtPrinters : public Printers {
public:
    QStringList PrinterNames() override;
};

// Every seam of the desktop program. The dialogs are made on first use unless the start-up
// sequence already made them (Set...); their parent is the main window once it exists.
class QtSeams final : public Prompts, public Notices, public ErrorListView {
public:
    QtSeams();
    ~QtSeams() override;

    Seams seams();

    void SetDialogParent(QWidget* parent) { m_parent = parent; }
    TfrmGetVan& VanPrompt();
    TfrmMsgDialog& MessageBoard();
    TfrmWait& WaitDialog();
    TfrmErrorDialog& ErrorDialog();

    std::optional<QString> AskVan() override;
    std::optional<QString> AskPdfPassword() override;
    void ShowMessageBoard(const QString& text) override;
    void ShowWait(const QString& message) override;
    void HideWait() override;
    void ShowErrorList(const QString& framedText, const QString& ban) override;

    QtMessageBoxes boxes;
    QtFileDialogs files;
    QtShell shell;
    QSettingsStore store;
    QtPrinters printers;
    SystemClock clock;

private:
    Seams m_seams;
    QPointer<QWidget> m_parent;
    QPointer<TfrmGetVan> m_van;
    QPointer<TfrmMsgDialog> m_board;
    QPointer<TfrmWait> m_wait;
    QPointer<TfrmErrorDialog> m_errorDialog;
};

} // namespace quillon
