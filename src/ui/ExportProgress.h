#pragma once
// ExportProgress: the progress of a long PDF export, pages done of pages, with a button that
// cancels it. It shows only when the export takes more than a moment; the wait cursor is up
// for as long as the object lives.
#include <QPointer>
#include <QProgressDialog>

namespace quillon {

class ExportProgress {
public:
    explicit ExportProgress(QWidget* parent);
    ~ExportProgress();
    ExportProgress(const ExportProgress&) = delete;
    ExportProgress& operator=(const ExportProgress&) = delete;

    // The exporter's callback: false once the user has cancelled.
    bool update(int done, int total);
    QProgressDialog* dialog() const { return m_dialog; }

private:
    QPointer<QProgressDialog> m_dialog;
};

inline const QString kExportProgressText = QStringLiteral("錯誤清單PDF檔案產製中...請稍候...");

} // namespace quillon
