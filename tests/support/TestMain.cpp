// main() of the non-GUI test executables: a QCoreApplication for Qt's file and text
// services, then GoogleTest.
#include <QCoreApplication>
#include "SkipStatus.h"
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return quillon::test::finishRun(RUN_ALL_TESTS());
}
