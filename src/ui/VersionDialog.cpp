/*
 * Shows version, filing period and contact lines in a grid of captions on the left and values on
 * the right, with buttons below. The constructor lays everything out and fills in the texts that
 * stay fixed; each showEvent then writes the system name, version and period and gives the close
 * button the whole bottom row. The static text functions need no dialog, and the button colours
 * for all states pass through one helper.
 */
#include "ui/VersionDialog.h"

#include "environment/SharedSettings.h"
#include "ui/GradientButton.h"
#include "ui/UiFonts.h"

#include <QLabel>

namespace quillon {

namespace {

// The grid fills the fixed window of 671 x 283: 5 + 129 + 531 = 665 across, and nine rows of 27
// end at y = 248. A change here needs setFixedSize and the button positions changed too.
constexpr int kMargin = 5, kLeftWidth = 129, kRightWidth = 531, kRow = 27;

// The number of digits `from`..`from+len` of a ROC date; 0 when they are not a number.
int datePart(const QString& date, int from, int len)
{
    bool ok = false;
    // A date that is too short gives an empty piece, which fails to convert: "11505" has no day
    // and yields 0.
    const int n = date.mid(from, len).toInt(&ok);
    return ok ? n : 0;
}

} // namespace

QString VersionDialog::filingPeriodText(const QString& start, const QString& end)
{
    // Leading zeros are lost and the numbers padded with blanks to three places: "1150501" becomes
    // 115, 5 and 1. asprintf reads its format as UTF-8, so the source must stay in that encoding.
    return QString::asprintf(" %3d年%3d月%3d日至%3d年%3d月%3d日", datePart(start, 0, 3), datePart(start, 3, 2),
                             datePart(start, 5, 2), datePart(end, 0, 3), datePart(end, 3, 2), datePart(end, 5, 2));
}

QString VersionDialog::versionPanelText(int major, int minor)
{
    // The precision pads the minor number to two digits, so 115 and 5 give "115.05".
    return QStringLiteral(" 第 ") + QString::asprintf("%d.%.02d", major, minor) + QStringLiteral(" 版");
}

QString VersionDialog::versionLogLine(const QString& title, const VersionInfo& v)
{
    // Release and build are padded to three and four digits and joined without a separator: 1, 2,
    // 3, 4 gives "1.02 0030004".
    return QStringLiteral("執行版次: ") + title + QStringLiteral(" - 第 ")
           + QString::asprintf("%d.%.02d %.3d%.4d", v.fileVersionMajor(), v.fileVersionMinor(), v.fileVersionRelease(),
                               v.fileVersionBuild());
}

namespace {

// Sets every colour that the states differ in, so nothing of the previous state remains after a
// change.
void paint(GradientButton& b, const QColor& hilite, const QColor& shadow, const QColor& begin, const QColor& end)
{
    b.setBtnHiliteClr(hilite);
    b.setBtnShadowClr(shadow);
    b.setBtnFrameSize(2);
    b.setBeginColor(begin);
    b.setEndColor(end);
}

} // namespace

void VersionDialog::setHoverColors(GradientButton& b)
{
    paint(b, Qt::yellow, QColor(128, 0, 64), QColor(255, 128, 64), QColor(255, 255, 128));
}

void VersionDialog::setCloseColors(GradientButton& b)
{
    paint(b, QColor(128, 255, 128), QColor(0, 128, 0), QColor(0, 196, 0), QColor(176, 249, 179));
}

void VersionDialog::setOtherColors(GradientButton& b)
{
    paint(b, QColor(0, 255, 255), QColor(0, 0, 160), QColor(0, 128, 255), QColor(202, 255, 255));
}

QLabel* VersionDialog::panel(const QString& text, const QRect& geometry, const QColor& colour, Qt::Alignment align)
{
    // The dialog is the parent and frees the label, so callers keep the pointer without owning it.
    auto* p = new QLabel(text, this);
    p->setFrameStyle(QFrame::Panel | QFrame::Raised);
    p->setLineWidth(1);
    // Without this the label would not paint its grey Window colour itself.
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    pal.setColor(QPalette::WindowText, colour);
    p->setPalette(pal);
    p->setAlignment(align);
    p->setGeometry(geometry);
    return p;
}

VersionDialog::VersionDialog(const ContactTexts& contacts, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("版本說明"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(671, 283);
    setFont(uiFont(kKaiFont, 19));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);
    setAutoFillBackground(true);

    const QColor navy(0, 0, 128), darkGreen(0, 64, 0);
    const int left = kMargin, right = kMargin + kLeftWidth;
    const Qt::Alignment centred = Qt::AlignCenter, leftAligned = Qt::AlignLeft | Qt::AlignVCenter;
    const QStringList captions = {QStringLiteral("系 統 名 稱"), QStringLiteral("版 　 　 本"), QStringLiteral("申 報 期 間")};
    for (int i = 0; i < captions.size(); ++i)
        panel(captions[i], QRect(left, kMargin + i * kRow, kLeftWidth, kRow), navy, centred);
    // Six rows high to match the six notes. Another note needs a taller caption, lower buttons and
    // a taller window.
    panel(QStringLiteral("說 　 　 明"), QRect(left, kMargin + 3 * kRow, kLeftWidth, 6 * kRow), navy, centred);

    // These three stay empty until showEvent fills them.
    m_systemNamePanel = panel(QString(), QRect(right, kMargin, kRightWidth, kRow), Qt::red, leftAligned);
    m_versionPanel = panel(QString(), QRect(right, kMargin + kRow, kRightWidth, kRow), Qt::blue, leftAligned);
    m_periodPanel = panel(QString(), QRect(right, kMargin + 2 * kRow, kRightWidth, kRow), QColor(128, 128, 0), leftAligned);
    const QStringList notes = {
        QStringLiteral(" 稅務申報問題請洽各地區國稅局或分局(稽徵所)"),
        QStringLiteral(" 軟體操作問題請電") + contacts.maker,
        QStringLiteral(" TEL：") + contacts.telSeason,
        QStringLiteral(" FAX: ") + contacts.fax,
        QStringLiteral(" E-MAIL：") + contacts.email,
        QStringLiteral(" 網址：") + contacts.portal,
    };
    // The notes start at the fourth row, y = 5 + 3 * 27 = 86, beside their caption.
    for (int i = 0; i < notes.size(); ++i)
        m_notePanels.append(panel(notes[i], QRect(right, kMargin + (3 + i) * kRow, kRightWidth, kRow), darkGreen, leftAligned));

    // Four pixels below the last row: 5 + 243 + 4 = 252, so the 30 pixel buttons end at 282.
    const int buttonTop = kMargin + 9 * kRow + 4;
    const QFont buttonFont = uiFont(kKaiFont, 19, true);
    m_versionCheckButton = new GradientButton(QStringLiteral("版   本   檢   查"), this);
    m_versionCheckButton->setObjectName(QStringLiteral("GradBtn1"));
    m_versionCheckButton->setFont(buttonFont);
    m_versionCheckButton->setGeometry(kMargin, buttonTop, 327, 30);
    setOtherColors(*m_versionCheckButton);
    m_closeButton = new GradientButton(QStringLiteral("結　　　　　束"), this);
    m_closeButton->setObjectName(QStringLiteral("CloseButton"));
    m_closeButton->setFont(buttonFont);
    m_closeButton->setGeometry(338, buttonTop, 327, 30);
    setCloseColors(*m_closeButton);

    for (GradientButton* b : {m_closeButton, m_versionCheckButton}) {
        // The button pointer is captured by value because the loop variable is gone when the
        // signal arrives. Naming the dialog as context ends the connection with it.
        connect(b, &GradientButton::onMouseEnter, this, [b] { setHoverColors(*b); });
        connect(b, &GradientButton::onMouseLeave, this, [this, b] {
            if (b == m_closeButton) setCloseColors(*b);
            else setOtherColors(*b);
        });
    }
    connect(m_closeButton, &GradientButton::onClick, this, &QDialog::accept);
}

void VersionDialog::showEvent(QShowEvent* event)
{
    // The deadline is asked for at each showing, so a reopened dialog does not keep an old text.
    m_periodPanel->setText(filingPeriodText(kFilingPeriodStart, filingDeadline()));
    m_versionPanel->setText(versionPanelText(m_version.fileVersionMajor(), m_version.fileVersionMinor()));
    m_versionCheckButton->hide();
    // Takes over the space of the hidden button: 327 + 6 + 327 = 660.
    m_closeButton->setGeometry(5, m_closeButton->y(), 660, m_closeButton->height());
    m_systemNamePanel->setText(QStringLiteral(" Quillon"));
    QDialog::showEvent(event);
}

} // namespace quillon
