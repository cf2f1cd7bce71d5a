#pragma once
// VersionDialog: the version dialog of the Help menu: system name, version, filing period
// and the contact lines on a grid of bevelled panels.
#include "environment/VersionInfo.h"
#include "ui/ContactTexts.h"

#include <QDialog>
#include <QList>

class QLabel;

namespace quillon {

class GradientButton;

class VersionDialog : public QDialog {
    Q_OBJECT
public:
    explicit VersionDialog(const ContactTexts& contacts, QWidget* parent = nullptr);

    // " %3d年%3d月%3d日至%3d年%3d月%3d日" of two ROC dates yyyMMdd.
    static QString filingPeriodText(const QString& start, const QString& end);
    // " 第 115.00 版"
    static QString versionPanelText(int major, int minor);
    // The action-log line written when the dialog is created.
    static QString versionLogLine(const QString& title, const VersionInfo& version);

    // The colours of the hover states (entry; exit of the close button; exit of any other).
    static void setHoverColors(GradientButton& button);
    static void setCloseColors(GradientButton& button);
    static void setOtherColors(GradientButton& button);

    QLabel* systemNamePanel() const { return m_systemNamePanel; }
    QLabel* versionPanel() const { return m_versionPanel; }
    QLabel* periodPanel() const { return m_periodPanel; }
    const QList<QLabel*>& notePanels() const { return m_notePanels; }
    GradientButton* closeButton() const { return m_closeButton; }
    GradientButton* versionCheckButton() const { return m_versionCheckButton; }
    const VersionInfo& versionInfo() const { return m_version; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_systemNamePanel = nullptr;
    QLabel* m_versionPanel = nullptr;
    QLabel* m_periodPanel = nullptr;
    QList<QLabel*> m_notePanels;
    GradientButton* m_closeButton = nullptr;
    GradientButton* m_versionCheckButton = nullptr;
    VersionInfo m_version;

    QLabel* panel(const QString& text, const QRect& geometry, const QColor& colour, Qt::Alignment align);
};

// The fixed start of the filing period.
inline const QString kFilingPeriodStart = QStringLiteral("1150501");

} // namespace quillon
