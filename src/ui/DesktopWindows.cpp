#include "ui/DesktopWindows.h"

#include "startup/ActionLog.h"
#include "startup/SharedSettings.h"
#include "startup/TaxCom.h"
#include "ui/ContactTexts.h"
#include "ui/OrvVerifyForm.h"
#include "ui/QtSeams.h"
#include "ui/VeriVersion.h"
#include "ui/VerifyPrinter.h"
#include "verify/AllPages.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace quillon {

TDesktopWindows::TDesktopWindows(QApplication& app, QtSeams& seams) : m_app(app), m_seams(seams) {}

TDesktopWindows::~TDesktopWindows()
{
    // The dialogs are children of the main window and go with it.
    m_seams.SetDialogParent(nullptr);
}

void TDesktopWindows::InitApplication(const QString& title)
{
    QApplication::setApplicationName(title);
    QApplication::setApplicationDisplayName(title);
}

void TDesktopWindows::CreateDataModules()
{
    dmAllPages().SetMessageBoxes(&m_seams.boxes);
    dmTAXCom().SetSaveDialog(&m_seams.files);
}

void TDesktopWindows::CreateMainWindow()
{
    m_main = std::make_unique<TOrvVerifyForm>(m_seams.seams(), CurrentContactTexts(), &dmAllPages());
    m_seams.SetDialogParent(m_main.get());
    // Without a window manager (a bare X display) maximising does nothing: start at the
    // screen's size, then ask for the maximised state.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) m_main->setGeometry(screen->availableGeometry());
    m_main->showMaximized();
}

void TDesktopWindows::CreateDialogs()
{
    m_version = new TfrmVeriVersion(CurrentContactTexts(), m_main.get());
    WriteActionLog(m_seams.seams(), TfrmVeriVersion::VersionLogLine(kApplicationTitle, m_version->VersionControl1));
    m_main->SetVersionDialog([this] { m_version->exec(); });
    m_seams.ErrorDialog();
    m_seams.WaitDialog();
    m_printer = new TVerifyPrinter(m_seams.seams(), &dmAllPages(), m_main.get());
    m_main->SetPrintDialog([this] { m_printer->exec(); });
    m_seams.VanPrompt();
}

int TDesktopWindows::RunMessageLoop()
{
    // Closing the main window ends the loop.
    return m_app.exec();
}

} // namespace quillon
