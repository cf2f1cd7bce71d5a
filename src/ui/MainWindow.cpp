/*
 * Builds the main window and paints its background: a picture, a block of notices and a block of
 * version and contact lines on white. The constructor prepares the picture and both text lists
 * once; each paint then runs from the viewport's paint event through a callback to
 * paintMainBackground, which works out the positions afresh from the screen, picture and client
 * sizes. Menu items reach their commands through runCommand, which turns escaping exceptions into
 * an error box. Verify borrows the rules object, error list and data module held by the window, so
 * they persist from one run to the next.
 */
#include "ui/MainWindow.h"

#include "environment/VersionInfo.h"
#include "formatdef/DateHelpers.h"
#include "formatdef/Definitions.h"
#include "platform/Error.h"
#include "reports/ViewerNotice.h"
#include "ui/TitlePicture.h"
#include "ui/UiFonts.h"
#include "verify/ErrorList.h"
#include "verify/FilingModule.h"
#include "verify/ScheduleRules.h"
#include "verify/VerifyCommand.h"

#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>

namespace quillon {

namespace {

// Pixels from one baseline to the next, whatever the font's own height; 13 lines make a block of
// 221 pixels.
constexpr int kLineSpacing = 17;
constexpr int kNoticeOffset = 420;
constexpr int kPictureGap = 8;

QSize realScreenSize()
{
    // primaryScreen() is null when no screen is available; the fallback size still gives a usable
    // anchor, (694, 438).
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

// Each line three times: white up-left, silver down-right, then in its colour.
void drawBlock(QPainter& p, int x, int y0, const QStringList& lines, const std::function<QColor(int)>& colourOf)
{
    const int ascent = p.fontMetrics().ascent();
    for (int i = 0; i < lines.size(); ++i) {
        const int y = y0 + kLineSpacing * i + ascent;
        p.setPen(Qt::white);
        p.drawText(x - 1, y - 1, lines[i]);
        p.setPen(QColor(192, 192, 192));
        p.drawText(x + 1, y + 1, lines[i]);
        // The coloured copy comes last so that it lies over both offset copies.
        p.setPen(colourOf(i));
        p.drawText(x, y, lines[i]);
    }
}

} // namespace

// Positions in this list matter: paintMainBackground colours indexes 3 to 6 red, which is notice 2
// with its continuation lines, and textBlockPlaces reserves height for 13 lines. Adding or
// removing a line means adjusting both.
QStringList noticeLines(const QString& portal)
{
    return {
        QStringLiteral("納稅人網路報稅注意事項："),
        QStringLiteral("1.勿在不明的網站上報稅或下載報稅軟體，"),
        QStringLiteral("   正確報稅網站為 ") + portal + QStringLiteral("。"),
        QStringLiteral("2.報稅及機敏資料勿於安裝P2P共享軟體（如：Foxy、"),
        QStringLiteral("   eMule、BitTorrent、BitComet等等數十種）的電腦"),
        QStringLiteral("   環境中使用；並於報稅完成後，將個人報稅資料"),
        QStringLiteral("   自電腦硬碟中移除，以確保個人資料安全。"),
        QStringLiteral("3.勿在公眾電腦（如網咖）上報稅。"),
        QStringLiteral("4.勿在未安裝防毒軟體、防火牆的電腦環境上報稅。"),
        QStringLiteral("5.請隨時更新電腦上的修補程式及病毒碼，報稅前"),
        QStringLiteral("   掃毒以確認電腦安全。"),
        QStringLiteral("6.報稅後可至電子報稅系統（") + portal + QStringLiteral("）"),
        QStringLiteral("   查詢資料上傳情形。"),
    };
}

QStringList versionLines(const ContactTexts& c, int major, int minor, int release, int build)
{
    // The precision pads the minor number to two digits: 3 and 5 give "3.05".
    const QString version = QString::asprintf("%d.%.02d", major, minor);
    // Release and build together hold the update date. Padding to three and four digits keeps each
    // part at a fixed place: 113 and 501 give "1130501".
    const QString date = formatROCDate(QString::asprintf("%.3d%.4d", release, build), u"");
    // Indexes 3 to 5, the software help line and its two telephone numbers, are painted blue by
    // position. The blank entry counts as one of the 13 lines.
    return {
        QStringLiteral("主辦單位: ") + c.agency,
        QStringLiteral("系統設計: ") + c.maker,
        QStringLiteral("版　　本: ") + version,
        QStringLiteral("軟體操作問題請洽") + c.maker,
        QStringLiteral("TEL: ") + c.telSeason + QStringLiteral("(申報期間)"),
        QStringLiteral("TEL: ") + c.telOffSeason + QStringLiteral("(非申報期間)"),
        QStringLiteral("FAX: ") + c.fax,
        QStringLiteral("E-MAIL: ") + c.email,
        QStringLiteral("網址: ") + c.portal,
        QStringLiteral("更新日期: ") + date,
        QString(),
        QStringLiteral("稅務申報問題請洽各地區國稅局或分局(稽徵所)"),
        QStringLiteral("TEL: ") + c.tollFree,
    };
}

QPoint versionAnchor(const QSize& screen)
{
    // Both offsets come to 330 pixels, so a 1920 x 1080 screen gives (1590, 750).
    return {screen.width() - 330, screen.height() - 280 - 50};
}

// The anchor is measured on the screen but used as a client coordinate, so the blocks keep their
// place when the client area is resized, unless they have to give way to the picture.
TextBlockPlaces textBlockPlaces(const QSize& screen, const QRect& picture, const QSize& client)
{
    const QPoint anchor = versionAnchor(screen);
    TextBlockPlaces places{{anchor.x() - kNoticeOffset, anchor.y()}, anchor};
    const int blockHeight = kLineSpacing * 13;
    // On a small screen (or a large one at a high scale factor) the formula puts the blocks
    // over the picture, where they cannot be read: they move down below it, or where there is
    // no room below, into one column beside it.
    const QRect blocks(places.notices, QSize(kNoticeOffset + 330, blockHeight));
    // One rectangle of 750 by 221 pixels spans both blocks, so they move together even if just one
    // of them would touch the picture. On a 1920 x 1080 screen it starts at (1170, 750).
    if (!blocks.intersects(picture)) return places;
    // QRect::bottom() is the last row inside the picture, hence the added 1. A picture 400 high at
    // y 20 ends at row 419, so the blocks start at 428 and need a client height of at least 649.
    // Their x positions stay as the formula gave them.
    const int below = picture.bottom() + 1 + kPictureGap;
    if (below + blockHeight <= client.height()) {
        places.notices.setY(below);
        places.versions.setY(below);
        return places;
    }
    // The last resort stacks the blocks, with the versions 229 pixels below the notices (221 plus
    // the gap). This place is taken without a further check of the client size.
    const int beside = picture.right() + 1 + kPictureGap;
    places.notices = {beside, picture.top()};
    places.versions = {beside, picture.top() + blockHeight + kPictureGap};
    return places;
}

void paintMainBackground(QPainter& p, const QRect& client, const QSize& screen, const QImage& logo, const BackgroundTexts& texts)
{
    // The white fill must come first, as it covers the whole client area; the text is drawn last.
    p.fillRect(client, Qt::white);
    p.drawImage(20, 20, logo);
    p.setBackgroundMode(Qt::TransparentMode);
    p.setFont(uiFont(kNewMingFont, 11));
    // The picture's size is taken in device-independent pixels because drawImage uses those too:
    // an image 1200 pixels wide with a ratio of 2 covers 600. The raw size would report overlaps
    // that do not exist.
    const TextBlockPlaces places =
        textBlockPlaces(screen, QRect(QPoint(20, 20), logo.deviceIndependentSize().toSize()), client.size());
    drawBlock(p, places.versions.x(), places.versions.y(), texts.versions,
              [](int i) { return (i >= 3 && i <= 5) ? QColor(Qt::blue) : QColor(Qt::black); });
    drawBlock(p, places.notices.x(), places.notices.y(), texts.notices,
              [](int i) { return (i >= 3 && i <= 6) ? QColor(Qt::red) : QColor(Qt::black); });
}

MainWindowBackground::MainWindowBackground(QWidget* parent) : QMdiArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void MainWindowBackground::paintEvent(QPaintEvent*)
{
    // QMdiArea is a scroll area, so painting has to go to its viewport, not to the widget itself.
    // The base handler is not called; the callback supplies the entire background.
    QPainter p(viewport());
    if (paintBackground) paintBackground(p, viewport()->rect());
}

void MainWindowBackground::resizeEvent(QResizeEvent* event)
{
    QMdiArea::resizeEvent(event);
    // The blocks are anchored to the screen, so the whole area is repainted.
    viewport()->update();
}

// The data module is borrowed, never freed here. The picture and texts are filled in before the
// background widget gets its callback, which reads them at each paint.
MainWindow::MainWindow(const Seams& seams, const ContactTexts& contacts, FilingModule* data, QWidget* parent)
    : QMainWindow(parent),
      m_seams(seams),
      m_contacts(contacts),
      m_data(data ? data : &dmAllPages()),
      m_screenSize(&realScreenSize)
{
    setWindowTitle(kMainCaption);
    setFont(QFont(kKaiFont, 12));
    m_titlePicture = makeTitlePicture();

    const VersionInfo version;
    m_texts.notices = noticeLines(contacts.portal);
    m_texts.versions = versionLines(contacts, version.productVersionMajor(), version.productVersionMinor(),
                                    version.productVersionRelease(), version.productVersionBuild());

    m_background = new MainWindowBackground(this);
    // The lambda reads the members and asks for the screen size at paint time, so a size source
    // set later takes effect with the next repaint.
    m_background->paintBackground = [this](QPainter& p, const QRect& r) {
        paintMainBackground(p, r, screenSize(), m_titlePicture, m_texts);
    };
    setCentralWidget(m_background);
    createMenu();

    // The rules object and the error list of the Verify command.
    m_rules = std::make_unique<ScheduleRules>(nullptr, m_seams.boxes);
    m_errors = std::make_unique<ErrorList>();
    m_data->setMessageBoxes(m_seams.boxes);
    setWindowState(Qt::WindowMaximized);
}

// Defined here, where ScheduleRules and ErrorList are complete types; the header just declares
// them, and unique_ptr cannot delete an incomplete type.
MainWindow::~MainWindow() = default;

// Every menu action goes through here because Qt does not support exceptions that leave a slot.
// Calling verify() or another command directly bypasses these handlers.
void MainWindow::runCommand(void (MainWindow::*command)())
{
    // A failure no command caught ends the command at the application's general error display.
    try {
        (this->*command)();
    } catch (const Error& e) {
        m_seams.boxes->showApplicationError(e.message());
    } catch (const std::exception& e) {
        m_seams.boxes->showApplicationError(QString::fromLocal8Bit(e.what()));
    }
}

void MainWindow::createMenu()
{
    // The command pointer is captured by value, since this function has long returned when the
    // action fires.
    auto item = [this](QMenu* menu, const QString& caption, void (MainWindow::*command)()) {
        return menu->addAction(caption, this, [this, command] { runCommand(command); });
    };
    m_functionMenu = menuBar()->addMenu(QStringLiteral("　功能表選項　"));
    m_verifyAction = item(m_functionMenu, QStringLiteral("前  端  審  核 &Verify"), &MainWindow::verify);
    m_functionMenu->addSeparator();
    m_printAction = item(m_functionMenu, QStringLiteral("列  印  報  表  &Print"), &MainWindow::openPrintDialog);
    m_functionMenu->addSeparator();
    m_exitAction = item(m_functionMenu, QStringLiteral("離              開 &Exit"), &MainWindow::exitProgram);
    m_helpMenu = menuBar()->addMenu(QStringLiteral("　說　　明　"));
    m_usageHelpAction = item(m_helpMenu, QStringLiteral("使　用　說　明"), &MainWindow::showHelp);
    m_versionAction = item(m_helpMenu, QStringLiteral("版　本　說　明"), &MainWindow::showVersion);
    m_verifyAction->setObjectName(QStringLiteral("N3"));
    m_printAction->setObjectName(QStringLiteral("Print1"));
    m_exitAction->setObjectName(QStringLiteral("Exit1"));
    m_usageHelpAction->setObjectName(QStringLiteral("N6"));
    m_versionAction->setObjectName(QStringLiteral("N7"));
}

void MainWindow::setScreenSize(std::function<QSize()> screenSize)
{
    m_screenSize = std::move(screenSize);
    m_background->viewport()->update();
}

QSize MainWindow::screenSize() const
{
    // Setting an empty function brings back the real screen size.
    return m_screenSize ? m_screenSize() : realScreenSize();
}

QImage MainWindow::renderBackground()
{
    // An image of zero width or height is null and cannot be painted on, so each side is at least
    // one pixel.
    const QSize size = m_background->viewport()->size().expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    paintMainBackground(p, QRect(QPoint(0, 0), size), screenSize(), m_titlePicture, m_texts);
    return image;
}

void MainWindow::verify()
{
    // The context is built anew for each run and holds plain pointers to objects the window keeps.
    VerifyContext context;
    context.seams = m_seams;
    context.data = m_data;
    context.rules = m_rules.get();
    context.errors = m_errors.get();
    context.definitions = embeddedDefinitions().get();
    context.setCaption = [this](const QString& caption) { setWindowTitle(caption); };
    runVerifyCommand(context);
}

void MainWindow::openPrintDialog()
{
    // Does nothing until setPrintDialog has supplied a function; showVersion works the same way.
    if (m_showPrint) m_showPrint();
}

void MainWindow::exitProgram()
{
    close();
}

void MainWindow::showHelp()
{
    m_seams.boxes->showInfo(kUsageHelpText);
    // With no help page set, nothing is opened. If opening fails, a second box tells the user,
    // with the address put into its text.
    if (!m_contacts.helpPage.isEmpty() && !m_seams.shell->open(m_contacts.helpPage))
        m_seams.boxes->showInfo(noBrowserText(m_contacts.helpPage));
}

void MainWindow::showVersion()
{
    if (m_showVersion) m_showVersion();
}

} // namespace quillon
