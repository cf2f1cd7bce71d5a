// quillon-cli: the verification tool for scripts and batch work.
#include "Application.h"
#include "ExitStatus.h"
#include "ToolCommandLine.h"

#include "environment/PrivateWorkspace.h"
#include "platform/ProcessHardening.h"
#include "platform/StandardStreams.h"

int main(int argc, char** argv)
{
    quillon::forbidCoreDumps();
    quillon::keepStandardStreamsBinary();
    // Before the painting library can come in: its signal handler then runs first and hands
    // on to this one, and the working root does not depend on the runtime folder it sets up.
    quillon::startPrivateWorkspace();
    const auto app = quillon::cli::makeApplication(argc, argv);
    if (!app) return quillon::cli::code(quillon::cli::ExitStatus::Unreadable);
    return quillon::cli::runTool(QCoreApplication::arguments().mid(1));
}
