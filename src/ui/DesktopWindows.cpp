#include "ui/DesktopWindows.h"

#include "environment/ActionLog.h"
#include "environment/CommonServices.h"
#include "environment/SharedSettings.h"
#include "ui/ContactTexts.h"
#include "ui/MainWindow.h"
#include "ui/PrintDialog.h"
#include "ui/QtSeams.h"
#include "ui/VersionDialog.h"
#include "verify/FilingModule.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace quillon {

DesktopWindows::DesktopWindows(QApplication& app, QtSeams& seams) : m_app(app), m_seams(seams) {}

DesktopWindows::~DesktopWindows()
{
    // The dialogs are children of the main window and go with it.
    m_seams.setDialogParent(nullptr);
}

void DesktopWindows::initApplication(const QString& title)
{
    // The name only: a display name would be appended to every window and box title on X11,
    // and the titles are the program's own texts.
    QApplication::setApplicationName(title);
    QGuiApplication::setDesktopFileName(QStringLiteral("quillon"));
}

void DesktopWindows::createDataModules()
{
    dmAllPages().setMessageBoxes(&m_seams.boxes);
    dmTAXCom().setSaveDialog(&m_seams.files);
}

void DesktopWindows::createMainWindow()
{
    m_main = std::make_unique<MainWindow>(m_seams.seams(), currentContactTexts(), &dmAllPages());
    m_seams.setDialogParent(m_main.get());
    // Without a window manager (a bare X display) maximising does nothing: start at the
    // screen's size, then ask for the maximised state.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) m_main->setGeometry(screen->availableGeometry());
    m_main->showMaximized();
}

void DesktopWindows::createDialogs()
{
    m_version = new VersionDialog(currentContactTexts(), m_main.get());
    writeActionLog(m_seams.seams(), VersionDialog::versionLogLine(kApplicationTitle, m_version->versionInfo()));
    m_main->setVersionDialog([this] { m_version->exec(); });
    m_seams.errorDialog();
    m_seams.waitDialog();
    m_printer = new PrintDialog(m_seams.seams(), &dmAllPages(), m_main.get());
    m_main->setPrintDialog([this] { m_printer->exec(); });
    m_seams.vanPrompt();
}

int DesktopWindows::runMessageLoop()
{
    // Closing the main window ends the loop.
    return m_app.exec();
}

} // namespace quillon
