#pragma once
// The Qt application object of one run: a plain core application, or, for the commands
// that draw report pages, the painting library's GUI one on the offscreen platform (fonts
// and painters, never a window).
#include <QCoreApplication>

#include <memory>

namespace quillon::cli {

// Nothing, told on standard error, when a command that paints finds no painting library.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv);

} // namespace quillon::cli
