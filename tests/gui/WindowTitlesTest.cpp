// The titles of the program's windows as the window system shows them: under Xvfb with a
// window manager, read from outside the program.
#include "support/WindowManagerRun.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

// Runs the probe on a fresh X display with a window manager; its lines by window name.
QMap<QString, QString> titlesUnderAWindowManager()
{
    const QString probe = qEnvironmentVariable("QUILLON_BINARY_DIR") + QStringLiteral("/tests/gui/quillon-window-titles");
    const quillon::test::ProbeRun run = quillon::test::runUnderWindowManager(probe);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QMap<QString, QString> titles;
    for (const QByteArray& line : run.out.split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab > 0) titles.insert(QString::fromUtf8(line.left(tab)), QString::fromUtf8(line.mid(tab + 1)));
    }
    return titles;
}

} // namespace

TEST(WindowTitles, AreTheProgramsOwnTextsAndNothingMore)
{
    if (const QString tool = quillon::test::missingWindowManagerTool(); !tool.isEmpty())
        GTEST_SKIP() << tool.toStdString() << " is not installed";

    const QMap<QString, QString> titles = titlesUnderAWindowManager();
    const struct {
        const char* window;
        const char* title;
    } cases[] = {
        {"main", "4.6 營利事業所得稅以技術或享有所有權之智慧財產權作價入股選擇緩課媒體申報審核主功能表"},
        {"info", "系統提示訊息"},
        {"error", "系統異常例外"},
        {"open", " 開 啟 媒 申 檔 案 Open File"},
        {"password", "密碼設定"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(titles.contains(QString::fromUtf8(c.window))) << c.window;
        EXPECT_EQ(titles.value(QString::fromUtf8(c.window)).toStdString(), c.title) << c.window;
    }
}

TEST(WindowTitles, ThePasswordDialogOffersNoMaximise)
{
    if (const QString tool = quillon::test::missingWindowManagerTool(); !tool.isEmpty())
        GTEST_SKIP() << tool.toStdString() << " is not installed";
    const QMap<QString, QString> titles = titlesUnderAWindowManager();
    const QString actions = titles.value(QStringLiteral("password-actions"));
    ASSERT_TRUE(actions.contains(QStringLiteral("_NET_WM_ACTION_MOVE"))) << actions.toStdString();
    // A utility window: the window managers that honour that give it no minimise either
    // (openbox keeps minimise and close on every window).
    EXPECT_TRUE(actions.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_UTILITY"))) << actions.toStdString();
    EXPECT_FALSE(actions.contains(QStringLiteral("MAXIMIZE"))) << actions.toStdString();
    EXPECT_FALSE(actions.contains(QStringLiteral("FULLSCREEN"))) << actions.toStdString();
    // The main window keeps its own.
    EXPECT_TRUE(titles.value(QStringLiteral("main-actions")).contains(QStringLiteral("MAXIMIZE")));
}

TEST(WindowTitles, TheErrorDialogIsCentredTheFirstTimeItShows)
{
    if (const QString tool = quillon::test::missingWindowManagerTool(); !tool.isEmpty())
        GTEST_SKIP() << tool.toStdString() << " is not installed";
    const QMap<QString, QString> titles = titlesUnderAWindowManager();
    const QStringList xy = titles.value(QStringLiteral("errorlist-offset")).split(QLatin1Char(' '));
    ASSERT_EQ(xy.size(), 2) << titles.value(QStringLiteral("errorlist-offset")).toStdString();
    EXPECT_LE(qAbs(xy[0].toInt()), 2) << "x offset " << xy[0].toStdString();
    EXPECT_LE(qAbs(xy[1].toInt()), 2) << "y offset " << xy[1].toStdString();
}
