#pragma once
// Non-GUI implementations of the seams that need no window: the real clock, the shell
// through QProcess, and the per-user settings store through QSettings.
#include "platform/Seams.h"

namespace quillon {

class SystemClock final : public Clock {
public:
    QDateTime now() override;
    qint64 tickCount() override;
};

class ProcessShell : public Shell {
public:
    // Opens with the desktop's opener ("xdg-open" on Linux, the shell's "open" on Windows).
    bool open(const QString& fileOrAddress) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
};

// The current user's registry (HKEY_CURRENT_USER\<key> on Windows, a per-user file
// elsewhere), or an INI file at `iniPath` when one is given (tests).
class SystemSettingsStore final : public SettingsStore {
public:
    SystemSettingsStore() = default;
    explicit SystemSettingsStore(QString iniPath) : m_iniPath(std::move(iniPath)) {}
    bool keyExists(const QString& key) override;
    std::optional<QString> readString(const QString& key, const QString& name) override;
    void writeString(const QString& key, const QString& name, const QString& value) override;

private:
    QString m_iniPath;
};

} // namespace quillon
