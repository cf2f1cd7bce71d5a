#pragma once
// A private folder of one export's page images: <working folder>/c01PDF/<unique>/, created
// exclusively, mode 0700, below a parent checked to be this user's alone. Several exports,
// in one process or several, each have their own, so none sees another's pages.
#include <QList>
#include <QString>

namespace quillon {

// <working folder>/ + product code + "PDF/", the parent of every staging folder.
QString stagingParent(const QString& workingFolder);

class StagingFolder {
public:
    // Throws IoError naming the folder that is unsafe or cannot be made.
    explicit StagingFolder(const QString& workingFolder);
    // Removes what is left (files, then the folder, then the parent when it is empty).
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    // With a trailing separator.
    const QString& path() const { return m_path; }
    const QString& parent() const { return m_parent; }

    // Registers a file about to be written here, so a signal removes it too.
    void track(const QString& file);
    // Removes the folder and the parent when empty; the files must be gone already.
    void removeFolder();

private:
    QString m_parent;
    QString m_path;
    int m_ticket = -1;
    QList<int> m_fileTickets;
};

} // namespace quillon
