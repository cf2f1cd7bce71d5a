#pragma once
// MainWindow: the main window. A maximised multiple-document frame whose client area
// shows no child windows: it is painted with the title picture, the notices to taxpayers and
// the version and contact lines. The menu starts Verify, the print dialog, the usage help and
// the version dialog.
#include "platform/Seams.h"
#include "ui/ContactTexts.h"

#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QMenu;

namespace quillon {

class FilingModule;
class ErrorList;
class ScheduleRules;
class VersionInfo;

inline const QString kMainCaption =
    QStringLiteral("4.6 營利事業所得稅以技術或享有所有權之智慧財產權作價入股選擇緩課媒體申報審核主功能表");

// What the background shows.
struct BackgroundTexts {
    QStringList notices;  // 13 lines
    QStringList versions; // 13 lines
};

// The notice lines with the portal's address in place.
QStringList noticeLines(const QString& portal);
// The version and contact lines; line 2 and line 9 carry the product version numbers.
QStringList versionLines(const ContactTexts& contacts, int major, int minor, int release, int build);

// Paints the background of a client area: white, the picture at (20, 20), both text blocks
// anchored to the screen's lower right.
void paintMainBackground(QPainter& p, const QRect& client, const QSize& screen, const QImage& logo, const BackgroundTexts& texts);
// Where line 0 of the version block sits; the notice block starts 420 pixels to its left.
QPoint versionAnchor(const QSize& screen);
// Where line 0 of each block sits in a client area of `client`: the formula's places, unless
// the blocks would cover part of `picture`; then below it, or beside it when there is no room.
struct TextBlockPlaces {
    QPoint notices, versions;
};
TextBlockPlaces textBlockPlaces(const QSize& screen, const QRect& picture, const QSize& client);

// The client window: every erase and resize repaints the background.
class MainWindowBackground : public QMdiArea {
    Q_OBJECT
public:
    explicit MainWindowBackground(QWidget* parent = nullptr);
    std::function<void(QPainter&, const QRect&)> paintBackground;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // `seams` outlive the window. `data` is the filing data module (the program's default one
    // when null).
    MainWindow(const Seams& seams, const ContactTexts& contacts, FilingModule* data = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The screen whose size anchors the text blocks; the real one unless set (tests).
    void setScreenSize(std::function<QSize()> screenSize);
    // Shows the version dialog and the print dialog; set by whoever creates them.
    void setVersionDialog(std::function<void()> show) { m_showVersion = std::move(show); }
    void setPrintDialog(std::function<void()> show) { m_showPrint = std::move(show); }

    void verify();
    void openPrintDialog();
    void exitProgram();
    void showHelp();
    void showVersion();

    // The background as it is painted now, at the client area's size.
    QImage renderBackground();
    const BackgroundTexts& texts() const { return m_texts; }

    // The menus and their commands.
    QMenu* functionMenu() const { return m_functionMenu; }
    QAction* verifyAction() const { return m_verifyAction; }
    QAction* printAction() const { return m_printAction; }
    QAction* exitAction() const { return m_exitAction; }
    QMenu* helpMenu() const { return m_helpMenu; }
    QAction* usageHelpAction() const { return m_usageHelpAction; }
    QAction* versionAction() const { return m_versionAction; }
    const QImage& titlePicture() const { return m_titlePicture; }

private:
    void createMenu();
    void runCommand(void (MainWindow::*command)());
    QSize screenSize() const;

    MainWindowBackground* m_background = nullptr;
    QMenu* m_functionMenu = nullptr;
    QAction* m_verifyAction = nullptr;
    QAction* m_printAction = nullptr;
    QAction* m_exitAction = nullptr;
    QMenu* m_helpMenu = nullptr;
    QAction* m_usageHelpAction = nullptr;
    QAction* m_versionAction = nullptr;
    QImage m_titlePicture;
    std::unique_ptr<ScheduleRules> m_rules;
    std::unique_ptr<ErrorList> m_errors;

    Seams m_seams;
    ContactTexts m_contacts;
    FilingModule* m_data;
    BackgroundTexts m_texts;
    std::function<QSize()> m_screenSize;
    std::function<void()> m_showVersion;
    std::function<void()> m_showPrint;
};

inline const QString kUsageHelpText = QStringLiteral("請按下 ok 鍵，至電子報繳稅網站下載使用說明help檔參閱");

} // namespace quillon
