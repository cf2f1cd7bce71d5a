#pragma once
// The media external label: a one-page A4 form stuck on the disc that carries the filing.
// It prints the company's BAN and ticks the kind of return; everything else is left blank
// for hand-filling.
#include "reports/Report.h"

namespace quillon {

class RecordType;

// Case types of the print dialog's "列印選項" group.
enum class CaseKind { FinalReturn = 0 /* 結算案件 */, Dissolution = 1 /* 決算案件 */ };

class MediaLabelReport final : public Report {
public:
    MediaLabelReport();

    // Fills the BAN from field R_01 of the current 01 card and ticks the box of `caseType`
    // (the print dialog's rgCaseType index). `fPrint` changes nothing.
    void setHeading(const RecordType& srPageAQ1, bool fPrint, CaseKind caseType);

    ReportBand& qrbMain;
    ReportPicture& QRImage1;
    ReportLabel& QRLabYR;
    ReportLabel& qrl1;
    ReportLabel& qrl2;
    ReportLabel& qrlBAN;
    ReportLabel& qrlBusinessName;

private:
    void qrbMainBeforePrint(ReportBand& band, bool& printBand);
};

} // namespace quillon
