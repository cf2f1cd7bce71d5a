#pragma once
// The media file delivery form (媒體檔案遞送單): a ruled one-page A4 grid that goes with the
// medium to the tax office. The filer's BAN, name and contact details come from the header
// card, the receiving office from the tax-office table.
#include "reports/FixedTable.h"
#include "reports/Report.h"

#include <functional>

namespace quillon {

class RecordType;

class DeliveryFormReport final : public Report {
public:
    DeliveryFormReport();

    // Finds the receiving office for a three-character office code; `headerAtEnd` tells
    // whether the header record type's cursor stands past its last record. Empty: the
    // tax-office lookup of TaxOffice.h beside the program folder.
    std::function<QString(const QString& key, bool headerAtEnd)> taxOfficeLookup;

    // `srPageInput` is the header card record type when `flgInupt` is true, otherwise the
    // 01 card record type (only R_01 is read). Throws what the tax-office lookup throws.
    void setHeading(const RecordType& srPageInput, bool flgInupt, const QString& RPTitle,
                    const QString& DataCnt, const QString& YR);

    ReportBand& qrbMain;
    ReportPicture& QRImage1;
    ReportLabel& qrlBusinessName;
    ReportLabel& qrlBAN;
    ReportLabel& qrlTaxArea;
    ReportLabel& qlLOSN;
    ReportLabel& qulDataTP1;
    ReportLabel& qulDataTP2;
    ReportLabel& qrlRpTitle;
    ReportLabel& qrlYR;
    ReportLabel& qrlDataCnt;
    ReportLabel& qrlLableMK1;
    ReportLabel& qrlLableMK2;
    ReportLabel& QRLabel38;
    ReportLabel& qrlRoom;
    ReportLabel& qrlRecvName;
    ReportLabel& qrlOP;
    ReportLabel& qrlTel;
    ReportLabel& qrlAddr;
    ReportLabel& qrlFax;

private:
    QString taxArea(const QString& key, bool headerAtEnd) const;
};

// Print-time font sizes of the long text items: 6 point when the text is longer than
// `sixAbove` characters, 8 point when longer than `eightAbove`, 10 point otherwise.
double printTimeFontSize(qsizetype length, qsizetype sixAbove, qsizetype eightAbove);

} // namespace quillon
