#include "ui/ErrorDialog.h"

#include "environment/FolderLayout.h"
#include "platform/AnsiCodec.h"
#include "platform/Error.h"
#include "platform/OutputFile.h"
#include "platform/Seams.h"
#include "reports/ErrorListReport.h"
#include "ui/DialogParts.h"
#include "ui/ExportProgress.h"
#include "ui/LineListView.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace quillon {

namespace {

constexpr int kClientWidth = 680, kClientHeight = 502;
constexpr int kButtonHeight = 29;
// The layout rule counts the window's outer height; this much of it is title bar and borders.
constexpr int kFrameHeight = 34;

// Without a screen 1024 is assumed; layoutFor treats only 800 specially, so any other number would
// give the same layout.
int realScreenWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 1024;
}

} // namespace

ErrorDialog::ErrorDialog(const Seams& seams, QWidget* parent) : QDialog(parent), m_seams(seams), m_screenWidth(&realScreenWidth)
{
    setWindowTitle(QStringLiteral("【 錯   誤   清   單 】ErrorList "));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(669, 459);
    resize(kClientWidth, kClientHeight);

    // A list of millions of lines shows as fast as a short one: only the lines on screen
    // are laid out, each one cell of the font high, whichever fonts its characters come from.
    m_listView = new LineListView(this);
    m_listView->setObjectName(QStringLiteral("Memo1"));
    m_listView->setFont(uiFont(kMingFont, 16));

    const QFont buttonFont = uiFont(kKaiFont, 16, true);
    auto button = [&](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setFont(buttonFont);
        b->setAutoDefault(false);
        return b;
    };
    m_printButton = button(QStringLiteral("列印錯誤清單 &Print"), "BitBtn1");
    m_saveButton = button(QStringLiteral("存       檔  &Save"), "BitBtn3");
    m_closeButton = button(QStringLiteral("結       束  &Close"), "BitBtn2");
    connect(m_printButton, &QPushButton::clicked, this, &ErrorDialog::printList);
    connect(m_saveButton, &QPushButton::clicked, this, &ErrorDialog::saveList);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);

    m_print = [this](const QStringList& lines, const QString& ban) {
        ExportProgress progress(this);
        printErrLst(lines, ban, m_seams, [&](int done, int total) { return progress.update(done, total); });
    };
    placeControls();
}

ErrorDialog::ButtonPlaces ErrorDialog::layoutFor(int clientWidth, int screenWidth)
{
    // Above the threshold the buttons share the width: 1001 on a 1024 screen gives 334 each, at 1,
    // 334 and 668. At 1000 the test fails and the fixed places apply; on an 800 screen the switch
    // comes after 669, the dialog's minimum width.
    const int threshold = screenWidth == 800 ? 669 : 1000;
    if (clientWidth > threshold) {
        // Nearest integer, ties to even (the default rounding mode).
        const int w = int(std::nearbyint(clientWidth / 3.0));
        return {1, w, w, w, 2 * w, w};
    }
    return {1, 222, 223, 222, 439, 222};
}

void ErrorDialog::placeControls()
{
    // At the initial height of 502 this gives 502 + 34 - 65 = 471, two pixels above the button row
    // at 473; the lower bound 0 covers very low windows.
    const int memoHeight = qMax(0, height() + kFrameHeight - 65);
    m_listView->setGeometry(0, 0, width(), memoHeight);
    const ButtonPlaces p = layoutFor(width(), m_screenWidth ? m_screenWidth() : realScreenWidth());
    const int top = height() - kButtonHeight;
    m_printButton->setGeometry(p.printLeft, top, p.printWidth, kButtonHeight);
    m_saveButton->setGeometry(p.saveLeft, top, p.saveWidth, kButtonHeight);
    m_closeButton->setGeometry(p.closeLeft, top, p.closeWidth, kButtonHeight);
}

void ErrorDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placeControls();
}

void ErrorDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnScreen();
    // The first time, the frame is a guess until the window manager has framed and placed the
    // window (a loaded machine may take a while, and place it after our move); until the
    // dialog has stood centred for a moment it is centred again by its real frame.
    if (windowHandle() && windowHandle()->frameMargins().isNull()) {
        auto* poll = new QTimer(this);
        poll->setInterval(20);
        connect(poll, &QTimer::timeout, this, [this, poll, tries = 0, centred = 0]() mutable {
            const bool framed = windowHandle() && !windowHandle()->frameMargins().isNull();
            if (framed && isCentred()) ++centred;
            else if (framed) centred = 0, centreOnScreen();
            if (centred >= 10 || ++tries >= 250 || !isVisible()) {
                poll->stop();
                poll->deleteLater();
            }
        });
        poll->start();
    }
}

bool ErrorDialog::isCentred() const
{
    const QScreen* screen = windowHandle() ? windowHandle()->screen() : nullptr;
    if (!screen) return true;
    const QPoint off = frameGeometry().center() - screen->availableGeometry().center();
    return qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1;
}

void ErrorDialog::centreOnScreen()
{
    const QScreen* screen =
        windowHandle() && windowHandle()->screen() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // Before the window manager has framed the window the first time its frame is not
    // known; the frame of another window of the program stands in for it.
    QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (frame.isNull())
        for (const QWindow* w : QGuiApplication::topLevelWindows())
            if (w != windowHandle() && w->isVisible() && !w->frameMargins().isNull()) {
                frame = w->frameMargins();
                break;
            }
    const QSize outer = size().grownBy(frame);
    const QRect area = screen->availableGeometry();
    // move() places a window by its frame.
    move(area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2);
}

QStringList ErrorDialog::lines() const
{
    return m_listView->lines();
}

void ErrorDialog::setErrorList(const QString& framedText, const QString& ban)
{
    m_ban = ban;
    m_listView->setText(framedText);
}

void ErrorDialog::showErrorList(const QString& framedText, const QString& ban)
{
    setErrorList(framedText, ban);
    exec();
}

void ErrorDialog::printList()
{
    try {
        if (m_print) m_print(lines(), m_ban);
    } catch (const Error& e) {
        m_seams.boxes->showApplicationError(e.message());
    } catch (const std::exception& e) {
        m_seams.boxes->showApplicationError(QString::fromLocal8Bit(e.what()));
    }
}

void ErrorDialog::saveList()
{
    FileDialogRequest request;
    request.filter = QStringLiteral("錯誤清單 *.TXT|*.TXT");
    request.initialFolder = folders().programFolder();
    request.fileName = folders().programFolder() + m_ban + QStringLiteral("_Error.TXT");
    const std::optional<QString> chosen = m_seams.files->saveFile(request);
    if (!chosen || chosen->isEmpty()) return;

    // Each line followed by CR LF, in the ANSI code page; an existing file is replaced.
    QString text;
    for (qsizetype i = 0; i < m_listView->lineCount(); ++i) {
        text += m_listView->line(i);
        text += QStringLiteral("\r\n");
    }
    if (!writeOutputFile(*chosen, toAnsi(text))) m_seams.boxes->showApplicationError(QStringLiteral("無法建立檔案 ") + *chosen);
}

} // namespace quillon
