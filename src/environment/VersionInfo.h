#pragma once
// The four numbers of a program's file version and product version. This build has no
// executable version resources: the running program's numbers come from the build-time
// record (QuillonVersion.h); any other file reads zeros ("no version information").
#include <QString>

#include <array>

namespace quillon {

class VersionInfo {
public:
    // Reads the running program's numbers at once (the component's Loaded step).
    VersionInfo();
    explicit VersionInfo(const QString& fileName);

    const QString& fileName() const { return m_fileName; }
    // A different name re-reads the numbers; the same name reads nothing again.
    void setFileName(const QString& fileName);
    // An empty FileName becomes the running executable, then the numbers are read.
    void loaded();
    void resetVersionInfo();

    // Index 0 major, 1 minor, 2 release, 3 build; any other index reads 0.
    int fileVersion(int index) const;
    int productVersion(int index) const;

    int fileVersionMajor() const { return fileVersion(0); }
    int fileVersionMinor() const { return fileVersion(1); }
    int fileVersionRelease() const { return fileVersion(2); }
    int fileVersionBuild() const { return fileVersion(3); }
    int productVersionMajor() const { return productVersion(0); }
    int productVersionMinor() const { return productVersion(1); }
    int productVersionRelease() const { return productVersion(2); }
    int productVersionBuild() const { return productVersion(3); }

    bool hasVersionInfo() const { return m_hasInfo; }
    // How many times the numbers were read (each ResetVersionInfo).
    int readCount() const { return m_reads; }

private:
    QString m_fileName;
    bool m_hasInfo = false;
    int m_reads = 0;
    std::array<int, 4> m_file{};
    std::array<int, 4> m_product{};
};

// The running program's version record as its --version prints it: the program's name and
// file version, then "file version" and "product version" lines.
QString versionRecord(const QString& program);

} // namespace quillon
