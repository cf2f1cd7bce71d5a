#pragma once
// The tax-office table (mpTaxAdd): which office receives the media of a company, found by the
// three-character office code of the header card. The rows are installation data in the
// encrypted file "TaxAdd.dat" beside the program.
#include "reports/FixedTable.h"

#include <QString>

namespace quillon {

inline const QString kTaxAddFileName = QStringLiteral("TaxAdd.dat");
inline const QString kTmpTaxAddFileName = QStringLiteral("TmpTaxAdd.dat");
// The kind the tax-office file is sealed with.
inline constexpr int kTaxAddCryptKind = 5;

// Gives `mpTaxAdd` the table's format and fields (R_01 code, R_02 bureau, R_03 address,
// R_04 office, R_05, NL).
void defineTaxAddTable(FixedTable& mpTaxAdd);

// Decrypts programFolder/TaxAdd.dat into programFolder/TmpTaxAdd.dat with the data-file
// password and looks `key` up in it (see FindTaxOffice). The decrypted copy stays and is
// rewritten by the next lookup. Decryption failures are thrown.
QString lookupTaxOffice(FixedTable& mpTaxAdd, const QString& programFolder, const QString& key, bool headerAtEnd);

// Opens the table, loads the plain CSV `csvPath`, locates `key` in R_01 and closes the table.
// The result is R_02 followed by R_04, or empty text when the code is not there or
// `headerAtEnd` is true.
QString findTaxOffice(FixedTable& mpTaxAdd, const QString& csvPath, const QString& key, bool headerAtEnd);

} // namespace quillon
