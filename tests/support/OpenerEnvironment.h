#pragma once
// PATH and the desktop's variables cleared for one test (so the desktop's opener finds no
// program) and put back afterwards.
#include <QByteArray>
#include <QList>

namespace quillon::test {

class OpenerEnvironment {
public:
    OpenerEnvironment()
    {
        for (const char* name : kNames) saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        for (const char* name : kNames) qunsetenv(name);
    }
    ~OpenerEnvironment()
    {
        for (const auto& s : saved)
            if (s.set) qputenv(s.name, s.value);
            else qunsetenv(s.name);
    }
    static constexpr const char* kNames[] = {"PATH",
                                             "BROWSER",
                                             "DISPLAY",
                                             "WAYLAND_DISPLAY",
                                             "XDG_CURRENT_DESKTOP",
                                             "XDG_DATA_HOME",
                                             "XDG_DATA_DIRS",
                                             "XDG_CONFIG_HOME",
                                             "XDG_CONFIG_DIRS",
                                             "DESKTOP_SESSION",
                                             "KDE_FULL_SESSION",
                                             "GNOME_DESKTOP_SESSION_ID"};

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool set;
    };
    QList<Saved> saved;
};

// The system's xdg-open with no desktop, no registered program and a browser that does not
// exist, all under `emptyFolder`.
inline void clearOpenerHandlers(const QString& emptyFolder)
{
    for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
        qputenv(name, (emptyFolder + QStringLiteral("/empty")).toLocal8Bit());
    qputenv("BROWSER", (emptyFolder + QStringLiteral("/no-such-browser")).toLocal8Bit());
}

} // namespace quillon::test
