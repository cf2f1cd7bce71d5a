// quillon-cli: the verification tool for scripts and batch work.
#include "Application.h"
#include "Hardening.h"
#include "ToolCommandLine.h"

int main(int argc, char** argv)
{
    quillon::cli::forbidCoreDumps();
    const auto app = quillon::cli::makeApplication(argc, argv);
    return quillon::cli::runTool(QCoreApplication::arguments().mid(1));
}
