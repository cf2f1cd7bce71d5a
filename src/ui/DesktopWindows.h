#pragma once
// The windows of the desktop program as the start-up sequence creates them: the main window,
// then the version dialog, the error list dialog, the wait dialog, the print dialog and the
// VAN prompt; the message loop runs until the main window closes.
#include "startup/StartupSequence.h"

#include <memory>

class QApplication;
class QWidget;

namespace quillon {

class QtSeams;
class TfrmVeriVersion;
class TVerifyPrinter;
class TOrvVerifyForm;

class TDesktopWindows final : public StartupWindows {
public:
    TDesktopWindows(QApplication& app, QtSeams& seams);
    ~TDesktopWindows() override;

    void InitApplication(const QString& title) override;
    void CreateDataModules() override;
    void CreateMainWindow() override;
    void CreateDialogs() override;
    int RunMessageLoop() override;

    TOrvVerifyForm* MainWindow() const { return m_main.get(); }
    TfrmVeriVersion* VersionDialog() const { return m_version; }
    TVerifyPrinter* PrintDialog() const { return m_printer; }

private:
    QApplication& m_app;
    QtSeams& m_seams;
    std::unique_ptr<TOrvVerifyForm> m_main;
    TfrmVeriVersion* m_version = nullptr;
    TVerifyPrinter* m_printer = nullptr;
};

} // namespace quillon
