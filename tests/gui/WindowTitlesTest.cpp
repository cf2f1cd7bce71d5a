// The titles of the program's windows as the window system shows them: under Xvfb with a
// window manager, read from outside the program.
#include <QMap>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Runs the probe on a fresh X display with a window manager; its lines by window name.
QMap<QString, QString> titlesUnderAWindowManager()
{
    // The probe is a separate program found below the build directory, so QUILLON_BINARY_DIR must
    // be set.
    const QString probe = qEnvironmentVariable("QUILLON_BINARY_DIR") + QStringLiteral("/tests/gui/quillon-window-titles");
    // The window manager starts in the background, and the loop waits for it to announce itself on
    // the root window, at most 50 tries 0.1 seconds apart. The probe's status is saved before
    // kill, which would otherwise overwrite it, and becomes the script's own.
    const QString script = QStringLiteral("openbox --sm-disable >/dev/null 2>&1 & wm=$!\n"
                                          "for i in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "
                                          "'window id' && break; sleep 0.1; done\n"
                                          "QT_QPA_PLATFORM=xcb \"$1\"; status=$?\n"
                                          "kill $wm; exit $status\n");
    QProcess run;
    // With bash -c the first argument after the script becomes $0, so "_" fills that place and the
    // probe's path arrives as $1. The -a option picks a free display number.
    run.start(QStringLiteral("xvfb-run"), {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"),
                                           QStringLiteral("bash"), QStringLiteral("-c"), script, QStringLiteral("_"), probe});
    // EXPECT is used because GoogleTest's fatal assertions cannot stand in a function that returns
    // a value.
    EXPECT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    QMap<QString, QString> titles;
    for (const QByteArray& line : run.readAllStandardOutput().split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        // Lines with no tab or no name are skipped. Only the first tab separates, so later ones
        // stay in the title.
        if (tab > 0) titles.insert(QString::fromUtf8(line.left(tab)), QString::fromUtf8(line.mid(tab + 1)));
    }
    return titles;
}

} // namespace

TEST(WindowTitles, AreTheProgramsOwnTextsAndNothingMore)
{
    for (const char* tool : {"xvfb-run", "openbox", "xdotool", "xprop"})
        if (QStandardPaths::findExecutable(QString::fromUtf8(tool)).isEmpty()) GTEST_SKIP() << tool << " is not installed";

    const QMap<QString, QString> titles = titlesUnderAWindowManager();
    const struct {
        const char* window;
        const char* title;
    } cases[] = {
        {"main", "4.6 營利事業所得稅以技術或享有所有權之智慧財產權作價入股選擇緩課媒體申報審核主功能表"},
        {"info", "系統提示訊息"},
        {"error", "系統異常例外"},
        {"open", " 開 啟 媒 申 檔 案 Open File"},
    };
    for (const auto& c : cases) {
        // value() returns an empty string for a missing key, so a window that was not reported is
        // caught here first.
        ASSERT_TRUE(titles.contains(QString::fromUtf8(c.window))) << c.window;
        EXPECT_EQ(titles.value(QString::fromUtf8(c.window)).toStdString(), c.title) << c.window;
    }
}
