// main() of the widget tests: a QApplication on the offscreen platform, then GoogleTest. The
// painting tests' main (QUILLON_PAINT_TESTS) puts it on the platform the tools paint on.
#include <QApplication>
#include "SkipStatus.h"
#include <gtest/gtest.h>

#ifdef QUILLON_PAINT_TESTS
#include "platform/HeadlessPlatform.h"
#endif

int main(int argc, char** argv)
{
#ifdef QUILLON_PAINT_TESTS
    qputenv("QT_QPA_PLATFORM", quillon::headlessQtPlatform());
#else
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return quillon::test::finishRun(RUN_ALL_TESTS());
}
