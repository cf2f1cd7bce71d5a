// The probe of PluginFoldersTest: starts the application as Quillon does (plugin folders
// guarded, unless "--unguarded"), reads the picture it is given, and prints the plugin search
// path, what it read and what a program it started would inherit.
#include "platform/PluginFolders.h"

#include <QApplication>
#include <QImageReader>

#include <cstdio>
#include <cstring>
#include <optional>

int main(int argc, char** argv)
{
    const bool guarded = !(argc > 1 && std::strcmp(argv[1], "--unguarded") == 0);
    std::optional<quillon::PluginFolders> folders;
    if (guarded) {
        folders.emplace(argv[0]);
        if (!folders->programFolderIsSafe()) return 1;
    }
    QApplication app(argc, argv);
    if (folders) folders->lock();

    for (const QString& path : QCoreApplication::libraryPaths()) std::printf("path %s\n", qPrintable(path));
    const QImage picture = QImageReader(QCoreApplication::arguments().constLast()).read();
    std::printf("read %dx%d\n", picture.width(), picture.height());
    // What a program started from here would inherit.
    std::printf("QT_PLUGIN_PATH %s\n",
                qEnvironmentVariableIsSet("QT_PLUGIN_PATH") ? qgetenv("QT_PLUGIN_PATH").constData() : "unset");
    std::printf("formats %s\n", QImageReader::supportedImageFormats().join(' ').constData());
    return 0;
}
