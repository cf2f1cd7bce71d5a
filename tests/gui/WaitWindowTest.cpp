// The please-wait window under a window manager: its message reaches the screen while the
// long work runs, and the wait cursor is shown for as long as the work lasts.
#include "support/WindowManagerRun.h"

#include <gtest/gtest.h>

TEST(WaitWindow, PaintsItsMessageWhileTheWorkRuns)
{
    if (const QString tool = quillon::test::missingWindowManagerTool(); !tool.isEmpty())
        GTEST_SKIP() << tool.toStdString() << " is not installed";
    const QString probe = qEnvironmentVariable("QUILLON_BINARY_DIR") + QStringLiteral("/tests/gui/quillon-wait-probe");
    const quillon::test::ProbeRun run = quillon::test::runUnderWindowManager(probe);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
}
