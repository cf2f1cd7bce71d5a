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
    // Told, with the user's message, when the tax-office table cannot be read; the form then
    // goes on with the receiving office blank. Without it the lookup's error ends the fill.
    std::function<void(const QString& message)> onTaxOfficeUnreadable;

    // `cards` is the header card record type when `fromHeaderCard` is true, otherwise the
    // 01 card record type (only R_01 is read). Throws what the tax-office lookup throws.
    void setHeading(const RecordType& cards, bool fromHeaderCard, const QString& title, const QString& count,
                    const QString& year);

    ReportBand& band() const { return m_band; }
    ReportPicture& stamp() const { return m_stamp; }
    ReportLabel& businessNameLabel() const { return m_businessNameLabel; }
    ReportLabel& banLabel() const { return m_banLabel; }
    ReportLabel& taxOfficeLabel() const { return m_taxOfficeLabel; }
    ReportLabel& taxRegistrationLabel() const { return m_taxRegistrationLabel; }
    ReportLabel& originalDataMark() const { return m_originalDataMark; }
    ReportLabel& correctedDataMark() const { return m_correctedDataMark; }
    ReportLabel& dataNameLabel() const { return m_dataNameLabel; }
    ReportLabel& dataYearLabel() const { return m_dataYearLabel; }
    ReportLabel& recordCountLabel() const { return m_recordCountLabel; }
    ReportLabel& mergedFileMark() const { return m_mergedFileMark; }
    ReportLabel& mergedWithReturnMark() const { return m_mergedWithReturnMark; }
    ReportLabel& totalsLabel() const { return m_totalsLabel; }
    ReportLabel& departmentLabel() const { return m_departmentLabel; }
    ReportLabel& contactNameLabel() const { return m_contactNameLabel; }
    ReportLabel& operatorLabel() const { return m_operatorLabel; }
    ReportLabel& telephoneLabel() const { return m_telephoneLabel; }
    ReportLabel& addressLabel() const { return m_addressLabel; }
    ReportLabel& faxLabel() const { return m_faxLabel; }

private:
    ReportBand& m_band;
    ReportPicture& m_stamp;
    ReportLabel& m_businessNameLabel;
    ReportLabel& m_banLabel;
    ReportLabel& m_taxOfficeLabel;
    ReportLabel& m_taxRegistrationLabel;
    ReportLabel& m_originalDataMark;
    ReportLabel& m_correctedDataMark;
    ReportLabel& m_dataNameLabel;
    ReportLabel& m_dataYearLabel;
    ReportLabel& m_recordCountLabel;
    ReportLabel& m_mergedFileMark;
    ReportLabel& m_mergedWithReturnMark;
    ReportLabel& m_totalsLabel;
    ReportLabel& m_departmentLabel;
    ReportLabel& m_contactNameLabel;
    ReportLabel& m_operatorLabel;
    ReportLabel& m_telephoneLabel;
    ReportLabel& m_addressLabel;
    ReportLabel& m_faxLabel;

    QString taxArea(const QString& key, bool headerAtEnd) const;
};

// Print-time font sizes of the long text items: 6 point when the text is longer than
// `sixAbove` characters, 8 point when longer than `eightAbove`, 10 point otherwise.
double printTimeFontSize(qsizetype length, qsizetype sixAbove, qsizetype eightAbove);

inline const QString kTaxOfficeUnreadable =
    QStringLiteral("無法讀取稽徵機關資料檔 TaxAdd.dat！\n媒體檔案遞送單之媒體收件單位將空白列印，請自行填寫。");

} // namespace quillon
