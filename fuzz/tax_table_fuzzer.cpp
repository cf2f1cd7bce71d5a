// The tax-office table as it comes out of TaxAdd.dat: any bytes through the delimited-text
// reader and into the fixed-record table, then a lookup as the delivery form makes it.
#include "platform/Error.h"
#include "reports/CsvParser.h"
#include "reports/FixedTable.h"
#include "reports/TaxOffice.h"

#include <QFile>
#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    quillon::CsvParser parser;
    parser.loadFromText(QString::fromUtf8(bytes));
    for (int row = 0; row < parser.rowCount() && row < 64; ++row) (void)parser.getRow(row);

    QTemporaryFile file;
    if (!file.open()) return 0;
    file.write(bytes);
    file.close();
    quillon::FixedTable table;
    quillon::defineTaxAddTable(table);
    try {
        (void)quillon::findTaxOffice(table, file.fileName(), QStringLiteral("A03"), false);
        (void)quillon::findTaxOffice(table, file.fileName(), QString::fromUtf8(bytes.left(3)), true);
    } catch (const quillon::Error&) {}
    return 0;
}
