// Dederov: the stand-in updater. Started with the path of TAX.xml, it starts the program that
// file names again with "VurizizUvodove"; it updates nothing and never goes to the network.
#include "platform/SystemSeams.h"
#include "startup/StandInUpdater.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    quillon::ProcessShell shell;
    return quillon::runStandInUpdater(app.arguments().mid(1), shell, err);
}
