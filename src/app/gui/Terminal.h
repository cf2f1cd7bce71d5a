#pragma once
// What the desktop program settles before it opens a window: --version and --help answered
// on the terminal, a missing display said in one line instead of Qt's abort, and a per-user
// copy of the program whose installed tree was removed.
#include <QString>

#include <optional>

namespace quillon::gui {

// The exit status when the arguments were --version/-V or --help/-h (answered on standard
// output, or where there is none on Windows in a message box), nothing otherwise. Needs no
// display and no application object.
std::optional<int> answerOnTerminal(int argc, char** argv);

// The one line said when no window system can be reached.
QString noDisplayLine();

// True when Qt would look for an X or Wayland display and the environment names none; a
// platform chosen with QT_QPA_PLATFORM or -platform is left to Qt.
bool displayIsMissing(int argc, char** argv);

// Holds back Qt's messages while the application object connects to the display: when that
// fails, only noDisplayLine() is printed and the program ends with status 1 instead of
// aborting; when it succeeds, the messages held back are passed on.
class DisplayConnection {
public:
    DisplayConnection();
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;
};

// For a per-user copy made by the launcher: the installed tree it was copied from, when that
// tree no longer holds the program; empty otherwise.
QString removedInstallation(const QString& programFolder);

} // namespace quillon::gui
