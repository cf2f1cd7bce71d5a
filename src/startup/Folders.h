#pragma once
// The folder layout. Every folder comes from the full path of the running executable, never
// from the current directory:
//   E  program folder   the executable, its libraries, Dlist.dat, c01.dat, E/Temp/ (working copies)
//   P  base folder      parent of E: ActionPV.Log, Temp/ (working folder), Log/, UpLoad/, DB/, LIB/
//   G  root folder      parent of P: Upload.Ini, LIB/
// Folder paths end with "/" (joining adds one only when it is missing).
//
// Tests and the command-line tool override the layout with SetProgramFolder().
#include <QString>

namespace quillon {

class SettingsStore;

class FolderLayout {
public:
    FolderLayout() = default;
    // The layout of a program living in `programFolder` (E), with or without trailing "/".
    static FolderLayout ForProgramFolder(const QString& programFolder);
    // The layout of the executable at `exePath`.
    static FolderLayout ForExecutable(const QString& exePath);

    const QString& ProgramFolder() const { return m_program; } // E/
    const QString& BaseFolder() const { return m_base; }       // P/
    const QString& RootFolder() const { return m_root; }       // G/
    const QString& DocumentFolder() const { return m_document; } // four levels above E, root at most
    QString WorkingFolder() const { return m_base + QStringLiteral("Temp/"); }  // P/Temp/
    QString RunTempFolder() const { return m_program + QStringLiteral("Temp/"); } // E/Temp/
    QString LogFolder() const { return m_base + QStringLiteral("Log/"); }       // P/Log/
    QString DefaultUploadFolder() const { return m_base + QStringLiteral("UpLoad/"); }
    QString DBFolder() const { return m_base + QStringLiteral("DB/"); }
    QString BaseLibFolder() const { return m_base + QStringLiteral("LIB/"); }  // P/LIB/
    QString RootLibFolder() const { return m_root + QStringLiteral("LIB/"); }  // G/LIB/
    QString ActionLogPath() const { return m_base + QStringLiteral("ActionPV.Log"); }

    bool operator==(const FolderLayout&) const = default;

private:
    QString m_program, m_base, m_root, m_document;
};

// The running program's full path.
QString RunningExecutablePath();

// The layout in force: the running executable's unless overridden.
FolderLayout Folders();
// Overrides the layout for this process (tests, the command-line tool).
void SetProgramFolder(const QString& programFolder);
// Back to the running executable's layout.
void ResetProgramFolder();

// `folder` with a trailing "/" added when it has none (an empty text stays empty).
QString WithTrailingSeparator(const QString& folder);
// Joins a folder and a name, adding the separator only when it is missing.
QString JoinPath(const QString& folder, const QString& name);
// The parent folder of `folder`, with trailing "/"; the root stays the root.
QString ParentFolder(const QString& folder);

// Registry key of the system's per-user values.
inline const QString kSystemRegistryKey = QStringLiteral("Software\\Kova\\Orv");

// The output folder: "VUploadPath" of the system's key, P/UpLoad/ stored there when empty;
// the folder is created with its missing levels. Throws IoError "無法產生目錄:<path>".
// Returned with a trailing separator.
QString GetUploadPath(SettingsStore& store);

} // namespace quillon
