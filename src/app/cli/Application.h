#pragma once
// The Qt application object of one run: a plain core application, or, for the commands
// that draw report pages, a GUI one on the offscreen platform (fonts and painters, never a
// window).
#include <QCoreApplication>

#include <memory>

namespace quillon::cli {

std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv);

} // namespace quillon::cli
