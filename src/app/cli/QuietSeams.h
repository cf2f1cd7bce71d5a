#pragma once
// Seams for the tool's file output: questions (a locked target) are answered Cancel and told
// on standard error, and nothing is opened in a viewer.
#include "Usage.h"
#include "platform/Seams.h"

namespace quillon::cli {

class QuietBoxes final : public MessageBoxes {
public:
    void ShowInfo(const QString& text, const QString&) override { say(text); }
    void ShowError(const QString& text, const QString&) override { say(text); }
    bool AskYesNo(const QString& text, const QString&) override
    {
        say(text);
        return false;
    }
    bool AskOKCancel(const QString& text, const QString&) override
    {
        say(text);
        return false;
    }
    void ShowApplicationError(const QString& text) override { say(text); }

private:
    static void say(const QString& text) { Complain(text); }
};

class NoOpenShell final : public Shell {
public:
    bool Open(const QString&) override { return true; }
    bool StartProgram(const QString&, const QStringList&) override { return false; }
};

} // namespace quillon::cli
