/*
 * Feeds an export's page counts to a modal progress dialog: construction sets the dialog up and
 * raises the wait cursor, update passes on counts and reports cancellation, and destruction takes
 * back both.
 */
#include "ui/ExportProgress.h"

#include "ui/UiFonts.h"
#include "ui/WaitDialog.h"

#include <QGuiApplication>

namespace quillon {

ExportProgress::ExportProgress(QWidget* parent) : m_dialog(new QProgressDialog(parent))
{
    m_dialog->setWindowTitle(kWaitCaption);
    m_dialog->setLabelText(kExportProgressText);
    m_dialog->setCancelButtonText(QStringLiteral("取消"));
    m_dialog->setFont(uiFont(kNewMingFont, 16));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(1000);
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

ExportProgress::~ExportProgress()
{
    QGuiApplication::restoreOverrideCursor();
    delete m_dialog;
}

bool ExportProgress::update(int done, int total)
{
    // The parent widget also owns the dialog and may delete it first; the QPointer is then null
    // and the export carries on.
    if (!m_dialog) return true;
    if (m_dialog->maximum() != total) m_dialog->setMaximum(total);
    // Pages done of pages; setValue lets the window messages (the cancel button) run.
    m_dialog->setLabelText(kExportProgressText + QStringLiteral("\n%1 / %2").arg(done).arg(total));
    m_dialog->setValue(done);
    return !m_dialog->wasCanceled();
}

} // namespace quillon
