/*
 * Stands in for the user, shell, settings, printers and clock, so code that takes a Seams can run
 * without a screen or a real system. One object implements every interface. A test fills the
 * answer queues and plain fields, passes seams() to the code, then inspects the recorded lists.
 * Dialogs and prompts take one queued answer per call, while settings, printers and time come
 * straight from fields the test can change at any point.
 */
#pragma once
// Scripted fakes of every seam: each records what it was asked and answers from a queue
// the test filled. An empty queue gives the "cancel"/"No" answer.
#include "platform/Seams.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <deque>

namespace quillon::test {

// One thing put before the user. Kinds without a caption leave it empty, and "errorlist" keeps the
// BAN there instead.
struct Shown {
    QString kind; // "info", "error", "yesno", "okcancel", "app-error", "board", "wait", "errorlist", ...
    QString text;
    QString caption;
};

class FakeSeams final : public MessageBoxes,
                        public FileDialogs,
                        public Prompts,
                        public Notices,
                        public ErrorListView,
                        public Shell,
                        public SettingsStore,
                        public Printers,
                        public Clock {
public:
    // Answers, taken in order.
    std::deque<bool> yesNoAnswers;
    std::deque<bool> okCancelAnswers;
    std::deque<std::optional<QString>> openAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    std::deque<std::optional<QString>> vanAnswers;
    std::deque<std::optional<QString>> pdfPasswordAnswers;
    QStringList printers;
    // Time stands still: now() and tickCount() repeat these values until the test changes them.
    QDateTime clockTime = QDateTime(QDate(2025, 6, 5), QTime(9, 30, 0));
    qint64 ticks = 123456;
    // Result of both open and startProgram. The call is recorded even when this is false.
    bool shellSucceeds = true;

    // What was asked.
    QList<Shown> shown;
    QList<FileDialogRequest> openRequests;
    QList<FileDialogRequest> saveRequests;
    QList<QString> opened;
    QList<QPair<QString, QStringList>> started;
    QHash<QString, QString> store; // "key\\name" -> value
    // A plain flag, not a counter: one hideWait clears it however many showWait calls came before.
    bool waitVisible = false;

    // Every entry is this same object, once for each base class, so the fake must outlive the code
    // that uses the returned Seams.
    Seams seams() { return Seams{this, this, this, this, this, this, this, this, this}; }

    // Only the shown items of one kind.
    QList<Shown> shownOf(const QString& kind) const
    {
        QList<Shown> out;
        for (const auto& s : shown)
            if (s.kind == kind) out.append(s);
        return out;
    }

    void showInfo(const QString& text, const QString& caption) override { shown.append({"info", text, caption}); }
    void showError(const QString& text, const QString& caption) override { shown.append({"error", text, caption}); }
    bool askYesNo(const QString& text, const QString& caption) override
    {
        shown.append({"yesno", text, caption});
        return pop(yesNoAnswers, false);
    }
    bool askOKCancel(const QString& text, const QString& caption) override
    {
        shown.append({"okcancel", text, caption});
        return pop(okCancelAnswers, false);
    }
    void showApplicationError(const QString& text) override { shown.append({"app-error", text, {}}); }

    std::optional<QString> openFile(const FileDialogRequest& r) override
    {
        // File dialogs are recorded in their own lists, not in shown, so a test counting shown
        // items does not see them.
        openRequests.append(r);
        return pop(openAnswers, std::optional<QString>());
    }
    std::optional<QString> saveFile(const FileDialogRequest& r) override
    {
        saveRequests.append(r);
        return pop(saveAnswers, std::optional<QString>());
    }
    std::optional<QString> askVan() override
    {
        shown.append({"van", {}, {}});
        return pop(vanAnswers, std::optional<QString>());
    }
    std::optional<QString> askPdfPassword() override
    {
        shown.append({"pdf-password", {}, {}});
        return pop(pdfPasswordAnswers, std::optional<QString>());
    }

    void showMessageBoard(const QString& text) override { shown.append({"board", text, {}}); }
    void showWait(const QString& message) override
    {
        waitVisible = true;
        shown.append({"wait", message, {}});
    }
    void hideWait() override { waitVisible = false; }

    void showErrorList(const QString& framedText, const QString& ban) override { shown.append({"errorlist", framedText, ban}); }

    bool open(const QString& f) override
    {
        opened.append(f);
        return shellSucceeds;
    }
    bool startProgram(const QString& program, const QStringList& arguments) override
    {
        started.append({program, arguments});
        return shellSucceeds;
    }

    bool keyExists(const QString& key) override
    {
        // A key exists only while some value lies beneath it. The added backslash stops partial
        // names from matching: a stored "A\\BC\\n" makes "A" and "A\\BC" exist, but not "A\\B".
        // The comparison is case-sensitive.
        for (auto it = store.cbegin(); it != store.cend(); ++it)
            if (it.key().startsWith(key + QLatin1Char('\\'))) return true;
        return false;
    }
    std::optional<QString> readString(const QString& key, const QString& name) override
    {
        auto it = store.constFind(key + QLatin1Char('\\') + name);
        // Keeps a value that was never written apart from one stored as an empty string.
        if (it == store.cend()) return std::nullopt;
        return *it;
    }
    void writeString(const QString& key, const QString& name, const QString& value) override
    {
        store.insert(key + QLatin1Char('\\') + name, value);
    }

    QStringList printerNames() override { return printers; }

    QDateTime now() override { return clockTime; }
    qint64 tickCount() override { return ticks; }

private:
    // GCC 12 wrongly reports std::optional<QString> copies as maybe uninitialised here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
    // Takes the oldest answer, or the fallback once the queue has run out. With yesNoAnswers
    // holding one true, the first question gets true and the next gets false.
    template <class T, class D>
    static T pop(std::deque<T>& q, D fallback)
    {
        // Must come first, because front() and pop_front() on an empty deque are undefined
        // behaviour.
        if (q.empty()) return T(fallback);
        T v = std::move(q.front());
        q.pop_front();
        return v;
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
};

} // namespace quillon::test
