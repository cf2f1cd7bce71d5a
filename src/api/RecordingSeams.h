/*
 * Lets the verification run unattended by standing in for the user interface: one object
 * implements the dialog, prompt, notice and printer interfaces, and `seams()` bundles it with its
 * own shell, settings store and clock. What the run shows is appended to one transcript, which is
 * never cleared, so each run that needs its own text needs a new object.
 */
#pragma once
// The seams of a verification without a window: every dialog the desktop program would show
// becomes a block of text in the run's transcript, every question is answered No, and the
// VAN comes from the VanSource the caller gave.
#include "platform/Seams.h"
#include "platform/SystemSeams.h"

#include <QString>

#include <functional>
#include <optional>

namespace quillon::api {

class RecordingSeams final : public MessageBoxes,
                             public FileDialogs,
                             public Prompts,
                             public Notices,
                             public ErrorListView,
                             public Printers {
public:
    using VanSource = std::function<std::optional<QString>()>;

    RecordingSeams(QString file, VanSource van) : m_file(std::move(file)), m_van(std::move(van)) {}

    // The bundle holds plain pointers to this object and its members, so the object must stay in
    // place and outlive every use of the result.
    Seams seams()
    {
        Seams s;
        s.boxes = this;
        s.files = this;
        s.prompts = this;
        s.notices = this;
        s.errorList = this;
        s.shell = &m_shell;
        s.store = &m_store;
        s.printers = this;
        s.clock = &m_clock;
        return s;
    }

    // Everything the dialogs showed, in order, as the text form prints it.
    const QString& transcript() const { return m_transcript; }

    void showInfo(const QString& text, const QString& caption) override { block(caption, text); }
    void showError(const QString& text, const QString& caption) override { block(caption, text); }
    bool askYesNo(const QString& text, const QString& caption) override
    {
        // The answer is written below the question, so a reader of the transcript sees which way
        // the run went.
        block(caption, text + QStringLiteral("\n[No]"));
        return false;
    }
    bool askOKCancel(const QString& text, const QString& caption) override
    {
        block(caption, text + QStringLiteral("\n[Cancel]"));
        return false;
    }
    void showApplicationError(const QString& text) override { block(kErrorCaption, text); }

    // Whatever the request asks for, the answer is the file given at construction; saving gets no
    // path at all.
    std::optional<QString> openFile(const FileDialogRequest&) override { return m_file; }
    std::optional<QString> saveFile(const FileDialogRequest&) override { return std::nullopt; }
    // Calling an empty `std::function` would throw, so a missing source counts as no VAN.
    std::optional<QString> askVan() override { return m_van ? m_van() : std::nullopt; }
    std::optional<QString> askPdfPassword() override { return std::nullopt; }

    void showMessageBoard(const QString& text) override { block(QStringLiteral("Message Board 《 訊   息   清   單 》"), text); }
    void showWait(const QString&) override {}
    void hideWait() override {}
    // Appended without a caption, since the text arrives already framed.
    void showErrorList(const QString& framedText, const QString&) override { m_transcript += framedText; }

    QStringList printerNames() override { return {}; }

private:
    // Caption "A" with text "b" becomes "[A]", then "b", then an empty line that parts it from the
    // next block.
    void block(const QString& caption, const QString& text)
    {
        m_transcript += QStringLiteral("[") + caption + QStringLiteral("]\n") + text + QStringLiteral("\n\n");
    }

    QString m_file;
    VanSource m_van;
    QString m_transcript;
    ProcessShell m_shell;
    SystemSettingsStore m_store;
    SystemClock m_clock;
};

} // namespace quillon::api
