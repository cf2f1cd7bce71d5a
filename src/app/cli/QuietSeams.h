#pragma once
// Seams for the tool's file output: questions (a locked target) are answered Cancel and told
// on standard error, and nothing is opened in a viewer.
#include "Usage.h"
#include "platform/Seams.h"

namespace quillon::cli {

class QuietBoxes final : public MessageBoxes {
public:
    void showInfo(const QString& text, const QString&) override { say(text); }
    void showError(const QString& text, const QString&) override { say(text); }
    bool askYesNo(const QString& text, const QString&) override
    {
        say(text);
        return false;
    }
    bool askOKCancel(const QString& text, const QString&) override
    {
        say(text);
        return false;
    }
    void showApplicationError(const QString& text) override { say(text); }

private:
    // The system's notices have lines of their own; no text of a filing reaches them unescaped.
    static void say(const QString& text) { complain(text, true); }
};

class NoOpenShell final : public Shell {
public:
    bool open(const QString&) override { return true; }
    bool startProgram(const QString&, const QStringList&) override { return false; }
};

} // namespace quillon::cli
