#pragma once
// The process-wide values the start-up sequence fixes before any window exists; everything
// else only reads them. Each has its built-in value from the first moment, so a layer used on
// its own (tests, the command-line tool) sees the same filing year and product code.
#include <QString>

#include <functional>

namespace quillon {

struct SharedSettings {
    QString filingYear = QStringLiteral("114");
    QString filingDeadline = QStringLiteral("1150601"); // ROC yyyMMdd
    QString programFolder;                              // E/ (empty: the layout's)
    QString workingFolder;                              // P/Temp/ (empty: the layout's)
    QString logFolder;                                  // P/Log/ (empty until start-up sets it)
    QString productCode = QStringLiteral("c01");
    QString systemName = QStringLiteral("Quillon");
    QString version;       // "TAXVERSION" of the message table, e.g. 115.00
    QString versionDate;   // "TAXVERDATE", e.g. 1150415
    QString updateAddress; // ends with "?"
    QString helpPageAddress;
    QString proxyAddress;
    QString proxyPort;
};

// The application title (taskbar text).
inline const QString kApplicationTitle = QStringLiteral("Quillon");

// A copy of the values in force (safe from any thread).
SharedSettings shared();
// Changes the values (start-up; tests).
void updateShared(const std::function<void(SharedSettings&)>& change);
// Back to the built-in values.
void resetShared();

// Shortcuts for the values read most.
inline QString filingYear()
{
    return shared().filingYear;
}
inline QString filingDeadline()
{
    return shared().filingDeadline;
}
inline QString productCode()
{
    return shared().productCode;
}

} // namespace quillon
