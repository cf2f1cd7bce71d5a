// quillon-cli: the verification tool for scripts and batch work.
#include "Application.h"
#include "Hardening.h"
#include "ToolCommandLine.h"

#include "environment/PrivateWorkspace.h"

int main(int argc, char** argv)
{
    quillon::cli::forbidCoreDumps();
    const auto app = quillon::cli::makeApplication(argc, argv);
    quillon::startPrivateWorkspace();
    return quillon::cli::runTool(QCoreApplication::arguments().mid(1));
}
