#pragma once
// TfrmVeriVersion: the version dialog of the Help menu: system name, version, filing period
// and the contact lines on a grid of bevelled panels.
#include "startup/VersionControl.h"
#include "ui/ContactTexts.h"

#include <QDialog>
#include <QList>

class QLabel;

namespace quillon {

class TGradBtn;

class TfrmVeriVersion : public QDialog {
    Q_OBJECT
public:
    explicit TfrmVeriVersion(const ContactTexts& contacts, QWidget* parent = nullptr);

    // " %3d年%3d月%3d日至%3d年%3d月%3d日" of two ROC dates yyyMMdd.
    static QString FilingPeriodText(const QString& start, const QString& end);
    // " 第 115.00 版"
    static QString VersionPanelText(int major, int minor);
    // The action-log line written when the dialog is created.
    static QString VersionLogLine(const QString& title, const TVersionControl& version);

    // The colours of the hover states (entry; exit of the close button; exit of any other).
    static void SetHoverColors(TGradBtn& button);
    static void SetCloseColors(TGradBtn& button);
    static void SetOtherColors(TGradBtn& button);

    QLabel* pnlSystemName = nullptr;
    QLabel* pnlVersion = nullptr;
    QLabel* pnlPeriod = nullptr;
    QList<QLabel*> pnlNotes;
    TGradBtn* CloseButton = nullptr;
    TGradBtn* GradBtn1 = nullptr;
    TVersionControl VersionControl1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* panel(const QString& text, const QRect& geometry, const QColor& colour, Qt::Alignment align);
};

// The fixed start of the filing period.
inline const QString kFilingPeriodStart = QStringLiteral("1150501");

} // namespace quillon
