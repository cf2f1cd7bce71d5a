#pragma once
// The seams to the outside world, in the words the system uses. Nothing below the ui layer
// shows a window: it asks one of these interfaces. The desktop program answers them with Qt
// dialogs (ui/), the command-line tool with its own terminal forms, tests with scripted fakes
// (tests/support/FakeSeams.h).
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillon {

inline const QString kInfoCaption = QStringLiteral("系統提示訊息");
inline const QString kErrorCaption = QStringLiteral("系統異常例外");

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Information icon, OK button.
    virtual void ShowInfo(const QString& text, const QString& caption = kInfoCaption) = 0;
    // Error icon, OK button.
    virtual void ShowError(const QString& text, const QString& caption = kErrorCaption) = 0;
    // Question icon, Yes and No; true on Yes.
    virtual bool AskYesNo(const QString& text, const QString& caption = kInfoCaption) = 0;
    // Confirmation with OK and Cancel; true on OK.
    virtual bool AskOKCancel(const QString& text, const QString& caption = kInfoCaption) = 0;
    // The application's general error display: a failure no command caught.
    virtual void ShowApplicationError(const QString& text) = 0;
};

struct FileDialogRequest {
    QString title;
    // In the system's own syntax: "description|pattern|description|pattern" ("*.C01|*.C01|*.*|*.*").
    QString filter;
    QString initialFolder;
    QString fileName; // the proposed name (save dialogs), a full path or a bare name
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen file's full path, or nothing when the user cancelled.
    virtual std::optional<QString> OpenFile(const FileDialogRequest& request) = 0;
    virtual std::optional<QString> SaveFile(const FileDialogRequest& request) = 0;
};

class Prompts {
public:
    virtual ~Prompts() = default;
    // The VAN prompt; nothing when it did not close with OK.
    virtual std::optional<QString> AskVan() = 0;
    // The PDF password dialog; nothing when cancelled, an empty text for "no password".
    virtual std::optional<QString> AskPdfPassword() = 0;
};

// The message board (long message lists) and the please-wait dialog.
class Notices {
public:
    virtual ~Notices() = default;
    virtual void ShowMessageBoard(const QString& text) = 0;
    // Shown without blocking; the work that follows runs while it is up.
    virtual void ShowWait(const QString& message) = 0;
    virtual void HideWait() = 0;
};

// The error dialog: shows the framed error list modally.
class ErrorListView {
public:
    virtual ~ErrorListView() = default;
    virtual void ShowErrorList(const QString& framedText, const QString& ban) = 0;
};

// The desktop shell. Programs are started with an argument list, never through a shell or
// a joined command string.
class Shell {
public:
    virtual ~Shell() = default;
    // "open" a document or address with the desktop's default program, without waiting.
    virtual bool Open(const QString& fileOrAddress) = 0;
    // Starts a program detached, without waiting.
    virtual bool StartProgram(const QString& program, const QStringList& arguments) = 0;
};

// The per-user settings store: the registry key of the system on Windows, a per-user file
// elsewhere. `key` is written as in the registry ("Software\\Kova\\Orv").
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual bool KeyExists(const QString& key) = 0;
    virtual std::optional<QString> ReadString(const QString& key, const QString& name) = 0;
    virtual void WriteString(const QString& key, const QString& name, const QString& value) = 0;
};

class Printers {
public:
    virtual ~Printers() = default;
    virtual QStringList PrinterNames() = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime Now() = 0;
    // Milliseconds since the system started.
    virtual qint64 TickCount() = 0;
};

// Everything a command may ask of the outside world. Pointers are never null when a command
// runs; the owner keeps the implementations alive.
struct Seams {
    MessageBoxes* boxes = nullptr;
    FileDialogs* files = nullptr;
    Prompts* prompts = nullptr;
    Notices* notices = nullptr;
    ErrorListView* errorList = nullptr;
    Shell* shell = nullptr;
    SettingsStore* store = nullptr;
    Printers* printers = nullptr;
    Clock* clock = nullptr;
};

} // namespace quillon
