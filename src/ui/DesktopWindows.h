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
class VersionDialog;
class PrintDialog;
class MainWindow;

class DesktopWindows final : public StartupWindows {
public:
    DesktopWindows(QApplication& app, QtSeams& seams);
    ~DesktopWindows() override;

    void initApplication(const QString& title) override;
    void createDataModules() override;
    void createMainWindow() override;
    void createDialogs() override;
    int runMessageLoop() override;

    MainWindow* mainWindow() const { return m_main.get(); }
    VersionDialog* versionDialog() const { return m_version; }
    PrintDialog* printDialog() const { return m_printer; }

private:
    QApplication& m_app;
    QtSeams& m_seams;
    std::unique_ptr<MainWindow> m_main;
    VersionDialog* m_version = nullptr;
    PrintDialog* m_printer = nullptr;
};

} // namespace quillon
