#pragma once
// The application object of the commands that paint: a GUI one on the offscreen platform,
// with the forms' fonts mapped to the installed ones.
#include <QCoreApplication>

namespace quillon::cli {

QCoreApplication* makePaintApplication(int& argc, char** argv);

} // namespace quillon::cli
