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
    // (the print dialog's case type). `printing` changes nothing.
    void setHeading(const RecordType& cards, bool printing, CaseKind caseType);

    ReportBand& band() const { return m_band; }
    ReportPicture& stamp() const { return m_stamp; }
    ReportLabel& yearLabel() const { return m_yearLabel; }
    ReportLabel& finalReturnTick() const { return m_finalReturnTick; }
    ReportLabel& dissolutionTick() const { return m_dissolutionTick; }
    ReportLabel& banLabel() const { return m_banLabel; }
    ReportLabel& businessNameLabel() const { return m_businessNameLabel; }

private:
    ReportBand& m_band;
    ReportPicture& m_stamp;
    ReportLabel& m_yearLabel;
    ReportLabel& m_finalReturnTick;
    ReportLabel& m_dissolutionTick;
    ReportLabel& m_banLabel;
    ReportLabel& m_businessNameLabel;

    void fillYear(ReportBand& band, bool& printBand);
};

} // namespace quillon
