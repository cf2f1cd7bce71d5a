#pragma once
// The four numbers of a program's file version and product version. This build has no
// executable version resources: the running program's numbers come from the build-time
// record (QuillonVersion.h); any other file reads zeros ("no version information").
#include <QString>

#include <array>

namespace quillon {

class TVersionControl {
public:
    // Reads the running program's numbers at once (the component's Loaded step).
    TVersionControl();
    explicit TVersionControl(const QString& fileName);

    const QString& FileName() const { return m_fileName; }
    // A different name re-reads the numbers; the same name reads nothing again.
    void SetFileName(const QString& fileName);
    // An empty FileName becomes the running executable, then the numbers are read.
    void Loaded();
    void ResetVersionInfo();

    // Index 0 major, 1 minor, 2 release, 3 build; any other index reads 0.
    int FileVersion(int index) const;
    int ProductVersion(int index) const;

    int FileVersionMajor() const { return FileVersion(0); }
    int FileVersionMinor() const { return FileVersion(1); }
    int FileVersionRelease() const { return FileVersion(2); }
    int FileVersionBuild() const { return FileVersion(3); }
    int ProductVersionMajor() const { return ProductVersion(0); }
    int ProductVersionMinor() const { return ProductVersion(1); }
    int ProductVersionRelease() const { return ProductVersion(2); }
    int ProductVersionBuild() const { return ProductVersion(3); }

    bool HasVersionInfo() const { return m_hasInfo; }
    // How many times the numbers were read (each ResetVersionInfo).
    int ReadCount() const { return m_reads; }

private:
    QString m_fileName;
    bool m_hasInfo = false;
    int m_reads = 0;
    std::array<int, 4> m_file{};
    std::array<int, 4> m_product{};
};

} // namespace quillon
