#include "reports/TaxOffice.h"

#include "crypto/CryptFile.h"
#include "crypto/CryptoSettings.h"
#include "platform/SysText.h"
#include "startup/Folders.h"

namespace quillon {

namespace {

// Closes the table however the lookup ends.
struct OpenTable {
    explicit OpenTable(TMemoryParsing& t) : table(t) { table.Open(); }
    ~OpenTable() { table.Close(); }
    TMemoryParsing& table;
};

} // namespace

void DefineTaxAddTable(TMemoryParsing& mpTaxAdd)
{
    mpTaxAdd.RecordFormatName = QStringLiteral("TaxAdd.Dat");
    mpTaxAdd.WideCharFormat = true;
    mpTaxAdd.pureTxtFile = false;
    TParsingFieldDefs& d = mpTaxAdd.FieldDefs();
    d.Clear();
    d.Add(QStringLiteral("R_01"), 3, QStringLiteral("稽徵所代碼"));
    d.Add(QStringLiteral("R_02"), 24, QStringLiteral("各區稽徵所"));
    d.Add(QStringLiteral("R_03"), 44, QStringLiteral("各區稽徵所"));
    d.Add(QStringLiteral("R_04"), 20, QStringLiteral("各區稽徵所"));
    d.Add(QStringLiteral("R_05"), 5);
    d.Add(QStringLiteral("NL"), 2);
}

QString FindTaxOffice(TMemoryParsing& mpTaxAdd, const QString& csvPath, const QString& key, bool headerAtEnd)
{
    OpenTable open(mpTaxAdd);
    mpTaxAdd.LoadFromNewCSV(csvPath, false, std::nullopt, false, QLatin1Char(','));
    const QString R_01 = QStringLiteral("R_01");
    if (mpTaxAdd.Locate({R_01}, {key}, true) && !headerAtEnd && mpTaxAdd.GetText(R_01) == key)
        return SysTrim(mpTaxAdd.GetText(QStringLiteral("R_02"))) + SysTrim(mpTaxAdd.GetText(QStringLiteral("R_04")));
    return {};
}

QString LookupTaxOffice(TMemoryParsing& mpTaxAdd, const QString& programFolder, const QString& key,
                        bool headerAtEnd)
{
    OpenTable open(mpTaxAdd);
    const QString plain = JoinPath(programFolder, kTmpTaxAddFileName);
    CryptFile(JoinPath(programFolder, kTaxAddFileName), plain, crypto_settings::DataFilePassword(), CryptDecrypt,
              TTaxType(kTaxAddCryptKind));
    return FindTaxOffice(mpTaxAdd, plain, key, headerAtEnd);
}

} // namespace quillon
