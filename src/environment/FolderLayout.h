#pragma once
// The folder layout. Every folder comes from the full path of the running executable, never
// from the current directory:
//   E  program folder   the executable, its libraries, Dlist.dat, c01.dat, E/Temp/ (working copies)
//   P  base folder      parent of E: ActionPV.Log, Temp/ (working folder), Log/, UpLoad/, DB/, LIB/
//   G  root folder      parent of P: Upload.Ini, LIB/
// Folder paths end with "/" (joining adds one only when it is missing).
//
// Tests and the command-line tool override the layout with setProgramFolder().
#include <QString>

namespace quillon {

class SettingsStore;

class FolderLayout {
public:
    FolderLayout() = default;
    // The layout of a program living in `programFolder` (E), with or without trailing "/".
    static FolderLayout forProgramFolder(const QString& programFolder);
    // The layout of the executable at `exePath`.
    static FolderLayout forExecutable(const QString& exePath);

    const QString& programFolder() const { return m_program; }   // E/
    const QString& baseFolder() const { return m_base; }         // P/
    const QString& rootFolder() const { return m_root; }         // G/
    const QString& documentFolder() const { return m_document; } // four levels above E, root at most
    // P/Temp/ and E/Temp/, or both below the working root when one is set.
    QString workingFolder() const { return m_work.isEmpty() ? m_base + QStringLiteral("Temp/") : m_work; }
    QString runTempFolder() const { return (m_work.isEmpty() ? m_program : m_work) + QStringLiteral("Temp/"); }
    const QString& workingRoot() const { return m_work; }
    // The same layout with its working folders below `root` (empty: beside the program).
    FolderLayout withWorkingRoot(const QString& root) const;
    QString logFolder() const { return m_base + QStringLiteral("Log/"); } // P/Log/
    QString defaultUploadFolder() const { return m_base + QStringLiteral("UpLoad/"); }
    QString dbFolder() const { return m_base + QStringLiteral("DB/"); }
    QString baseLibFolder() const { return m_base + QStringLiteral("LIB/"); } // P/LIB/
    QString rootLibFolder() const { return m_root + QStringLiteral("LIB/"); } // G/LIB/
    QString actionLogPath() const { return m_base + QStringLiteral("ActionPV.Log"); }

    bool operator==(const FolderLayout&) const = default;

private:
    QString m_program, m_base, m_root, m_document, m_work;
};

// The running program's full path.
QString runningExecutablePath();

// The layout in force: the running executable's unless overridden.
FolderLayout folders();
// Overrides the layout for this process (tests, the command-line tool).
void setProgramFolder(const QString& programFolder);
// Back to the running executable's layout.
void resetProgramFolder();

// Keeps this process's working folders below `root` instead of beside the program (the
// command-line tool runs from a read-only tree); empty puts them back.
void setWorkingRoot(const QString& root);
// The user's own folder for them: $XDG_RUNTIME_DIR/quillon/, else
// ${XDG_CACHE_HOME:-~/.cache}/quillon/; on Windows %LOCALAPPDATA%\Quillon\quillon-cli\.
QString userWorkingRoot();

// `folder` with a trailing "/" added when it has none (an empty text stays empty).
QString withTrailingSeparator(const QString& folder);
// Joins a folder and a name, adding the separator only when it is missing.
QString joinPath(const QString& folder, const QString& name);
// The parent folder of `folder`, with trailing "/"; the root stays the root.
QString parentFolder(const QString& folder);

// Registry key of the system's per-user values.
inline const QString kSystemRegistryKey = QStringLiteral("Software\\Kova\\Orv");

// The output folder: "VUploadPath" of the system's key, P/UpLoad/ stored there (in the
// system's own path form) when empty; the folder is created with its missing levels. Throws
// IoError "無法產生目錄:<path>". Returned with '/' separators and a trailing one.
QString getUploadPath(SettingsStore& store);

} // namespace quillon
