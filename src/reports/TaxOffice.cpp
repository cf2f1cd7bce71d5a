#include "reports/TaxOffice.h"

#include "crypto/CryptoSettings.h"
#include "crypto/DataFileCrypt.h"
#include "environment/FolderLayout.h"
#include "environment/WorkingFile.h"
#include "platform/SysText.h"

#include <QFileInfo>

namespace quillon {

namespace {

// Closes the table however the lookup ends.
struct OpenTable {
    explicit OpenTable(FixedTable& t) : table(t) { table.open(); }
    ~OpenTable() { table.close(); }
    FixedTable& table;
};

} // namespace

void defineTaxAddTable(FixedTable& mpTaxAdd)
{
    mpTaxAdd.recordFormatName = QStringLiteral("TaxAdd.Dat");
    mpTaxAdd.wideCharFormat = true;
    mpTaxAdd.pureTxtFile = false;
    FixedTableColumns& d = mpTaxAdd.fieldDefs();
    d.clear();
    d.add(QStringLiteral("R_01"), 3, QStringLiteral("稽徵所代碼"));
    d.add(QStringLiteral("R_02"), 24, QStringLiteral("各區稽徵所"));
    d.add(QStringLiteral("R_03"), 44, QStringLiteral("各區稽徵所"));
    d.add(QStringLiteral("R_04"), 20, QStringLiteral("各區稽徵所"));
    d.add(QStringLiteral("R_05"), 5);
    d.add(QStringLiteral("NL"), 2);
}

QString findTaxOffice(FixedTable& mpTaxAdd, const QString& csvPath, const QString& key, bool headerAtEnd)
{
    OpenTable open(mpTaxAdd);
    mpTaxAdd.loadFromNewCSV(csvPath, false, std::nullopt, false, QLatin1Char(','));
    const QString R_01 = QStringLiteral("R_01");
    if (mpTaxAdd.locate({R_01}, {key}, true) && !headerAtEnd && mpTaxAdd.getText(R_01) == key)
        return sysTrim(mpTaxAdd.getText(QStringLiteral("R_02"))) + sysTrim(mpTaxAdd.getText(QStringLiteral("R_04")));
    return {};
}

QString lookupTaxOffice(FixedTable& mpTaxAdd, const QString& programFolder, const QString& key, bool headerAtEnd)
{
    OpenTable open(mpTaxAdd);
    const QString source = joinPath(programFolder, kTaxAddFileName);
    // The plain table is left beside the program for the next lookup. A program folder this
    // user cannot write (the installed, read-only tree of the command-line tool) gets a
    // private working copy instead, removed after the lookup.
    if (!QFileInfo(programFolder).isWritable()) {
        WorkingFile plain(kWorkingCopyPrefix);
        cryptFile(source, plain.path(), crypto_settings::dataFilePassword(), CryptDirection::Decrypt,
                  DataFileKind(kTaxAddCryptKind));
        return findTaxOffice(mpTaxAdd, plain.path(), key, headerAtEnd);
    }
    const QString plain = joinPath(programFolder, kTmpTaxAddFileName);
    cryptFile(source, plain, crypto_settings::dataFilePassword(), CryptDirection::Decrypt, DataFileKind(kTaxAddCryptKind));
    return findTaxOffice(mpTaxAdd, plain, key, headerAtEnd);
}

} // namespace quillon
