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

    QLabel* pnlSystemName = nullptr;
    QLabel* pnlVersion = nullptr;
    QLabel* pnlPeriod = nullptr;
    QList<QLabel*> pnlNotes;
    GradientButton* CloseButton = nullptr;
    GradientButton* GradBtn1 = nullptr;
    VersionInfo VersionControl1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* panel(const QString& text, const QRect& geometry, const QColor& colour, Qt::Alignment align);
};

// The fixed start of the filing period.
inline const QString kFilingPeriodStart = QStringLiteral("1150501");

} // namespace quillon
