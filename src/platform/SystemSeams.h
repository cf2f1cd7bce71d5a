#pragma once
// Non-GUI implementations of the seams that need no window: the real clock, the shell
// through QProcess, and the per-user settings store through QSettings.
#include "platform/Seams.h"

namespace quillon {

class SystemClock final : public Clock {
public:
    QDateTime Now() override;
    qint64 TickCount() override;
};

class ProcessShell : public Shell {
public:
    // Opens with the desktop's opener ("xdg-open" on Linux), given the path as one argument.
    bool Open(const QString& fileOrAddress) override;
    bool StartProgram(const QString& program, const QStringList& arguments) override;
};

// QSettings in native format: HKEY_CURRENT_USER\<key> on Windows, a per-user file
// elsewhere; or an INI file at `iniPath` when one is given (tests).
class QSettingsStore final : public SettingsStore {
public:
    QSettingsStore() = default;
    explicit QSettingsStore(QString iniPath) : m_iniPath(std::move(iniPath)) {}
    bool KeyExists(const QString& key) override;
    std::optional<QString> ReadString(const QString& key, const QString& name) override;
    void WriteString(const QString& key, const QString& name, const QString& value) override;

private:
    QString m_iniPath;
};

} // namespace quillon
