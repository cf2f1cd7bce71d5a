#pragma once
// Keeps Qt's plugin loading to Qt's own installation. Qt also searches the program's folder
// (BIN/platforms, BIN/imageformats, ...) and reads a qt.conf beside the program, so a library
// dropped there would run inside the program; the platform plugin and theme are loaded while
// the application object is being constructed, so the guard starts before it.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quillon {

class PluginFolders {
public:
    // Before the application object exists. `argv0` is the program's argv[0].
    explicit PluginFolders(const char* argv0);

    // A Qt configuration file beside the program that would move Qt's own folders, or an empty
    // text when there is none.
    QString plantedConfiguration() const { return m_plantedConfiguration; }

    // False, after saying so on standard error, when the program folder holds such a file: the
    // program does not start then.
    bool programFolderIsSafe() const;

    // Right after the application object was constructed: only Qt's plugin folder stays on the
    // search path, and the environment is as it was before.
    void lock();

    QString pluginsPath() const { return m_pluginsPath; }

private:
    QString m_pluginsPath;
    QString m_plantedConfiguration;
    QByteArray m_savedPluginPath;
    bool m_hadPluginPath = false;
    bool m_locked = false;
};

} // namespace quillon
