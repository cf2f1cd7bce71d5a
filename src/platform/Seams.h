#pragma once
// The seams to the outside world, in the words the system uses. Nothing below the ui layer
// shows a window: it asks one of these interfaces. The desktop program answers them with Qt
// dialogs (ui/), the command-line tool with its own terminal forms, tests with scripted fakes
// (tests/support/FakeSeams.h).
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quillon {

inline const QString kInfoCaption = QStringLiteral("系統提示訊息");
inline const QString kErrorCaption = QStringLiteral("系統異常例外");

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Information icon, OK button.
    virtual void showInfo(const QString& text, const QString& caption = kInfoCaption) = 0;
    // Error icon, OK button.
    virtual void showError(const QString& text, const QString& caption = kErrorCaption) = 0;
    // Question icon, Yes and No; true on Yes.
    virtual bool askYesNo(const QString& text, const QString& caption = kInfoCaption) = 0;
    // Confirmation with OK and Cancel; true on OK.
    virtual bool askOKCancel(const QString& text, const QString& caption = kInfoCaption) = 0;
    // The application's general error display: a failure no command caught.
    virtual void showApplicationError(const QString& text) = 0;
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
    virtual std::optional<QString> openFile(const FileDialogRequest& request) = 0;
    virtual std::optional<QString> saveFile(const FileDialogRequest& request) = 0;
};

class Prompts {
public:
    virtual ~Prompts() = default;
    // The VAN prompt; nothing when it did not close with OK.
    virtual std::optional<QString> askVan() = 0;
    // The PDF password dialog; nothing when cancelled, an empty text for "no password".
    virtual std::optional<QString> askPdfPassword() = 0;
};

// The message board (long message lists) and the please-wait dialog.
class Notices {
public:
    virtual ~Notices() = default;
    virtual void showMessageBoard(const QString& text) = 0;
    // Shown without blocking; the work that follows runs while it is up.
    virtual void showWait(const QString& message) = 0;
    virtual void hideWait() = 0;
    // Runs long work (loading, checking) and returns when it has ended, passing on what it
    // threw. The desktop program runs it beside its window, which keeps painting meanwhile
    // and shows the wait cursor; the work may still use the other seams.
    virtual void runLongWork(const std::function<void()>& work) { work(); }
};

// The error dialog: shows the framed error list modally.
class ErrorListView {
public:
    virtual ~ErrorListView() = default;
    virtual void showErrorList(const QString& framedText, const QString& ban) = 0;
};

// The desktop shell. Programs are started with an argument list, never through a shell or
// a joined command string.
class Shell {
public:
    virtual ~Shell() = default;
    // "open" a document or address with the desktop's default program, without waiting.
    virtual bool open(const QString& fileOrAddress) = 0;
    // Starts a program detached, without waiting.
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
};

// The per-user settings store: the registry key of the system on Windows, a per-user file
// elsewhere. `key` is written as in the registry ("Software\\Kova\\Orv").
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual bool keyExists(const QString& key) = 0;
    virtual std::optional<QString> readString(const QString& key, const QString& name) = 0;
    virtual void writeString(const QString& key, const QString& name, const QString& value) = 0;
};

class Printers {
public:
    virtual ~Printers() = default;
    virtual QStringList printerNames() = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() = 0;
    // Milliseconds since the system started.
    virtual qint64 tickCount() = 0;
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
